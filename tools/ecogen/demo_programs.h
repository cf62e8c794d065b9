// The builders of the demo data's script programs, by group.
#pragma once

#include <vector>

#include "tools/ecobuilder/eco_programs.h"

// "Scripts\Campaigns\Demo.eco" and its missions "DemoM1.eco" and "DemoM2.eco".
void AddCampaignPrograms(std::vector<CEcoProgram>* programs);
// The five default unit scripts "Scripts\Units\...", each under its default identity.
void AddUnitPrograms(std::vector<CEcoProgram>* programs);
