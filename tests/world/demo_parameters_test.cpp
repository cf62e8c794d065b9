// The demo data's parameter file: it loads, every name it links resolves into a cell that is
// there, it has a type of each kind of object the demo needs, and its race and research work.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "tests/world/param_fixture.h"
#include "world/class_ids.h"
#include "world/param_database.h"
#include "world/param_links.h"
#include "world/race_table.h"
#include "world/research_state.h"

namespace {

using vt_test::ParamTest;

class DemoParameters : public ParamTest {
 protected:
  void SetUp() override {
    ParamTest::SetUp();
    std::ifstream in(DEMO_PARAMETERS);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    ASSERT_TRUE(ParseParText(text, &source, &error)) << error;
    // As the demo build makes it: parc's file, packed with the identity of its header.
    ASSERT_TRUE(WriteParFile(source, false, dir.Native("brannock.par")));
    CWdMember member;
    ASSERT_TRUE(
        MemberFromFile(dir.Native("brannock.par"), "Parameters\\brannock.par", true, &member, &error));
    Mount("Parameters.wd", 1, {member});
    ASSERT_EQ(LoadParameterDatabase(), 1);
  }

  CParFile source;
};

TEST_F(DemoParameters, EveryLinkedNameResolvesIntoItsHandleCell) {
  int count = 0;
  const CRecordLayout* layouts = GetRecordLayouts(&count);
  int linked = 0;
  for (int t = 0; t < GetParamTypeCount(); ++t) {
    const CParamType& type = *GetParamType(t);
    for (int r = 0; r < type.GetRecordCount(); ++r) {
      const CParamRecord& record = *type.GetRecord(r);
      const CParRecord& written = source.types[t].records[r];
      for (int i = 0; i < count; ++i) {
        if (!LayoutApplies(layouts[i], type, record)) continue;
        for (int l = 0; l < layouts[i].linkCount; ++l) {
          const CNameLink& link = layouts[i].links[l];
          SCOPED_TRACE(std::string(record.GetName()) + " cell " + std::to_string(link.nameCell));
          ASSERT_LT(link.handleCell, record.GetFieldCount());
          ASSERT_NE(written.cells[link.nameCell].code, 0) << "a name cell";
          bool named = !written.cells[link.nameCell].text.empty();
          EXPECT_EQ(record.GetHandleCell(link.handleCell) != -1, named);
          linked += named;
        }
      }
    }
  }
  EXPECT_GT(linked, 20);
}

TEST_F(DemoParameters, HoldsEachKindOfObjectTheDemoNeeds) {
  std::set<uint32_t> classes;
  for (int t = 0; t < GetParamTypeCount(); ++t) {
    const CParamType& type = *GetParamType(t);
    for (int r = 0; r < type.GetRecordCount() && !IsDataKind(type.GetKind()); ++r)
      classes.insert(type.GetRecord(r)->GetClassId());
  }
  for (uint32_t id :
       {kClassIdUnit, kClassIdFlyingUnit, kClassIdBuilding, kClassIdWeapon, kClassIdProjectile,
        kClassIdExplosion, kClassIdAttachedExplosion, kClassIdDebris, kClassIdAreaEffect, kClassIdArtefact,
        kClassIdTouchObject})
    EXPECT_EQ(classes.count(id), 1u) << std::hex << id;

  // The bridge set: one type whose records 0 to 6 are its pieces, each a bridge with a tolerance.
  int32_t end = FindParamType("BRIDGE_END");
  ASSERT_NE(end, -1);
  EXPECT_EQ(end & 0xFFFF, 0);
  const CParamType* bridges = GetParamType(end >> 16);
  ASSERT_EQ(bridges->GetRecordCount(), 7);
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(bridges->GetRecord(r)->GetClassId(), kClassIdPassiveObject);
    EXPECT_EQ(bridges->GetRecord(r)->GetCell(20) & 1, 1);
    EXPECT_GT(bridges->GetRecord(r)->GetCell(18), 0);
  }
  EXPECT_EQ(FindParamType("BRIDGE_T_LAND_RIGHT"), end + 6);
  EXPECT_EQ(Record("RAIL_TRACK").GetCell(20) & 0x400000, 0x400000);
  // The train cars: a locomotive with its top speed and running effect, and a wagon.
  const CParamRecord& locomotive = Record("LOCOMOTIVE");
  EXPECT_EQ(locomotive.GetClassId(), kClassIdTrain);
  EXPECT_EQ(locomotive.GetCell(20) & 0x180, 0x80);
  EXPECT_GT(locomotive.GetCell(26), 0);
  EXPECT_EQ(locomotive.GetHandleCell(28), FindParamType("DUST_TRAIL"));
  EXPECT_EQ(Record("RAIL_WAGON").GetClassId(), kClassIdTrain);
  EXPECT_EQ(Record("RAIL_WAGON").GetCell(20) & 0x180, 0x100);

  // The moving units' trail: no follow-up or explosion, three meshes with their lifetimes.
  const CParamRecord& dust = Record("DUST_TRAIL");
  EXPECT_EQ(dust.GetClassId(), kClassIdAttachedEffect);
  EXPECT_EQ(dust.GetHandleCell(11), -1);
  EXPECT_EQ(dust.GetHandleCell(13), -1);
  for (int cell = 20; cell <= 22; ++cell) EXPECT_NE(dust.GetText(cell), nullptr) << cell;
  for (int cell = 23; cell <= 31; ++cell) EXPECT_GT(dust.GetCell(cell), 0) << cell;

  // The ammunition is a type of its own (its records are its levels), so the side's available
  // level is found by the shell's type and not the weapon's.
  EXPECT_EQ(FindParamType("AUTOCANNON_SHELL") & 0xFFFF, 0);
  EXPECT_NE(FindParamType("AUTOCANNON_SHELL") >> 16, FindParamType("AUTOCANNON") >> 16);

  // The projectile's impact explosion: records 0 to 4 of one type are its variants.
  int32_t impact = Record("AUTOCANNON_SHELL").GetHandleCell(35);
  const CParamType* variants = GetParamType(impact >> 16);
  ASSERT_NE(variants, nullptr);
  EXPECT_EQ(impact & 0xFFFF, 0);
  EXPECT_EQ(variants->GetRecordCount(), 5);
  for (int n = 1; n <= 4; ++n) EXPECT_NE(GetSpecialUpdateValue(n), -1) << n;

  const CParamRecord* race = GetRaceRecord(1);
  ASSERT_NE(race, nullptr);
  EXPECT_STREQ(race->GetText(0), "Kalder");
  const CParamType* speech = GetParamType(race->GetHandleCell(3) >> 16);
  ASSERT_NE(speech, nullptr);
  EXPECT_EQ(speech->GetKind(), eParamKindSoundData);
}

// The second race's units (a turret of guided rockets, an unarmed carrier, a mortar bunker), the
// flight kinds the weapons throw, the buildings' collapse and the crate that comes back.
TEST_F(DemoParameters, TwoRacesTheirTurretsFlightKindsCollapsesAndAReturningCrate) {
  const CParamRecord* second = GetRaceRecord(2);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->GetText(0), "Varn");
  for (const char* unit : {"VARN_LANCER", "VARN_CARRIER", "VARN_BUNKER"})
    EXPECT_EQ(GetParamType(FindParamType(unit) >> 16)->GetRace(), 2) << unit;
  EXPECT_EQ(Record("VARN_LANCER").GetHandleCell(36), FindParamType("ROCKET_TURRET"));
  EXPECT_EQ(Record("VARN_CARRIER").GetHandleCell(36), -1) << "unarmed";
  EXPECT_EQ(Record("VARN_BUNKER").GetHandleCell(29), FindParamType("MORTAR"));
  const struct {
    const char* weapon;
    int flightKind;
  } kWeapons[] = {{"AUTOCANNON", 2}, {"ROCKET_TURRET", 3}, {"MORTAR", 7}};
  for (const auto& w : kWeapons) {
    const CParamRecord* ammunition = GetParamRecord(Record(w.weapon).GetHandleCell(28));
    ASSERT_NE(ammunition, nullptr) << w.weapon;
    EXPECT_EQ(ammunition->GetClassId(), kClassIdProjectile) << w.weapon;
    EXPECT_EQ(ammunition->GetCell(20), w.flightKind) << w.weapon;
  }
  for (const char* building : {"SIGNAL_DEPOT", "VARN_BUNKER"}) {
    const CParamRecord* collapse = GetParamRecord(Record(building).GetHandleCell(13));
    ASSERT_NE(collapse, nullptr) << building;
    EXPECT_EQ(collapse->GetClassId(), kClassIdAreaEffect) << building;
    EXPECT_NE(collapse->GetCell(16), 0) << building << ": a collapse";
    EXPECT_GT(collapse->GetCell(17) + collapse->GetCell(18), 0) << building;
  }
  const CParamRecord& crate = Record("REPAIR_CRATE");
  EXPECT_EQ(crate.GetCell(26) & 0x11, 0x11) << "repairs and reloads";
  EXPECT_EQ(crate.GetCell(28), 300) << "comes back";
  EXPECT_EQ(crate.GetCell(20) & 0x3000000, 0x3000000) << "driven onto, not shot at";
  // The mortar's own explosion set (five variants in one type), the bunker's own debris and,
  // where that lands, an area effect of its own whose stages make the set's bursts.
  int32_t burst = Record("MORTAR_BOMB").GetHandleCell(35);
  EXPECT_EQ(burst & 0xFFFF, 0);
  EXPECT_NE(burst >> 16, Record("AUTOCANNON_SHELL").GetHandleCell(35) >> 16);
  EXPECT_EQ(GetParamType(burst >> 16)->GetRecordCount(), 5);
  const CParamRecord* rubble = GetParamRecord(Record("VARN_BUNKER").GetHandleCell(15));
  ASSERT_NE(rubble, nullptr);
  EXPECT_EQ(rubble->GetClassId(), kClassIdDebris);
  int32_t blast = rubble->GetHandleCell(13);
  const CParamRecord* blastRecord = GetParamRecord(blast);
  ASSERT_NE(blastRecord, nullptr);
  EXPECT_EQ(blastRecord->GetClassId(), kClassIdAreaEffect);
  for (const char* other : {"SMOKE_FIELD", "DEPOT_COLLAPSE"}) EXPECT_NE(blast, FindParamType(other)) << other;
  for (int stage = 0; stage < 2; ++stage) {
    int32_t part = blastRecord->GetHandleCell(20 + 5 * stage);
    EXPECT_EQ(part >> 16, burst >> 16) << "stage " << stage << " makes one of the set's bursts";
  }
}

// The weather's categories (special updates 3 and 4): projectile types whose records are the
// strikes by strength; and the construction that collapses.
TEST_F(DemoParameters, TheStrikeCategoriesAndTheCollapsingConstruction) {
  const struct {
    int record;
    int strengths;
  } kCategories[] = {{3, 2}, {4, 1}};
  for (const auto& c : kCategories) {
    const CParamType* category = GetParamType(GetSpecialUpdateValue(c.record) >> 16);
    ASSERT_NE(category, nullptr) << c.record;
    EXPECT_EQ(GetSpecialUpdateValue(c.record) & 0xFFFF, 0) << c.record;
    ASSERT_EQ(category->GetRecordCount(), c.strengths) << c.record;
    for (int r = 0; r < c.strengths; ++r) {
      EXPECT_EQ(category->GetRecord(r)->GetClassId(), kClassIdProjectile) << c.record;
      EXPECT_GT(category->GetRecord(r)->GetCell(32), 0) << c.record << ": it does damage";
    }
  }
  const CParamRecord& mast = Record("SIGNAL_MAST");
  EXPECT_EQ(mast.GetClassId(), kClassIdCollapsingConstruction);
  const CParamRecord* collapse = GetParamRecord(mast.GetHandleCell(13));
  ASSERT_NE(collapse, nullptr);
  EXPECT_NE(collapse->GetCell(16), 0);
}

TEST_F(DemoParameters, ResearchGivesTheTankItsSecondLevel) {
  CResearchState side;
  side.Init(nullptr, 1);
  const int32_t tank = FindParamType("HARROW_TANK");
  EXPECT_EQ(side.GetKindList(1)->Find(tank), 0);
  EXPECT_GE(side.GetAvailable().Find(FindParamEntry("HEAVY_PLATING")), 0);
  EXPECT_NE(side.FindTypeInSortedListA(FindParamType("AUTOCANNON")), -1);
  side.AddResearch(FindParamEntry("HEAVY_PLATING"));
  EXPECT_EQ(side.GetKindList(1)->Find(tank), -1);
  EXPECT_GE(side.GetKindList(1)->Find(FindParamType("HARROW_TANK_MK2")), 0);
}

}  // namespace
