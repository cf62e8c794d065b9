// The bindings of the script interface's natives to their numbers, made at start-up before the
// script library is registered.
#pragma once

// Natives 138 to 162, shared by campaign and mission scripts.
void BindGameNatives();
// Natives 768 to 806, of campaign scripts.
void BindCampaignNatives();
// Natives 713 to 766, of mission scripts.
void BindMissionNatives();
// Natives 209 to 712, the formatted console-text, briefing and goal families.
void BindTextNatives();
// Natives 808 to 876, the unit class's orders.
void BindOrderNatives();
// Natives 877 to 900, the unit class's state, record, script, train and arcade natives.
void BindUnitNatives();
// Natives 163 to 205, of player scripts.
void BindPlayerNatives();
// The map-object-class natives of position, distance, heading, world edges and class tests.
void BindMapObjectNatives();
// Natives 112 to 131, the weapon-carrier class's weapon slots.
void BindWeaponNatives();
// Natives 15, 16 and 19 to 34, the map-object class's searches.
void BindSearchNatives();
