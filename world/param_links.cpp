// The record layouts with their name links, and their resolution after a load.
#include "world/param_links.h"

#include <iterator>

#include "world/class_ids.h"
#include "world/class_registry.h"
#include "world/param_database.h"

namespace {

// Describes which cells of a record hold names and fills the neighbouring cells with the handles
// those names stand for. ResolveNameLinks walks the layout table over every loaded record,
// LayoutApplies picks the matching ones, and ResolveLink does the lookup through FindParamType.
// The record name map must therefore be filled first, or every link would become -1.
constexpr bool kKind = true;
constexpr bool kClass = false;

// Each row ends with its link count and its {name cell, handle cell} pairs: in the first row the
// name in cell 2 resolves into cell 3. The count must equal the number of pairs, since unlisted
// pairs are {0, 0} and a larger count would overwrite cell 0.
const CRecordLayout kLayouts[] = {
    {"CRaceInfoData", kKind, eParamKindRace, 6, 2, {{2, 3}, {4, 5}}},
    {"CSpecialUpdateLinkData", kKind, eParamKindSpecialUpdate, 2, 1, {{0, 1}}},
    {"CSoundPackData", kKind, eParamKindSoundData, 8, 0, {}},
    {"CTalkPackData", kKind, eParamKindSoundData, 7, 0, {}},
    {"CTalkPackDelaysData", kKind, eParamKindSoundData, 7, 0, {}},
    {"CMusicPackData", kKind, eParamKindSoundData, 28, 0, {}},
    {"CMeshButtonData", kKind, eParamKindSoundData, 5, 0, {}},
    {"CGameObject", kClass, kClassIdGameObject, 16, 4, {{8, 9}, {10, 11}, {12, 13}, {14, 15}}},
    {"CMapObject", kClass, kClassIdMapObject, 20, 0, {}},
    {"CEquipment", kClass, kClassIdEquipment, 22, 0, {}},
    {"CUnitBase", kClass, kClassIdUnitBase, 27, 1, {{21, 22}}},
    {"CWeapon", kClass, kClassIdWeapon, 43, 2, {{27, 28}, {41, 42}}},
    {"CPassiveObject", kClass, kClassIdPassiveObject, 26, 2, {{21, 22}, {24, 25}}},
    {"CTransient", kClass, kClassIdTransient, 20, 0, {}},
    {"CAreaEffect",
     kClass,
     kClassIdAreaEffect,
     59,
     8,
     {{19, 20}, {24, 25}, {29, 30}, {34, 35}, {39, 40}, {44, 45}, {49, 50}, {54, 55}}},
    {"CBuilding", kClass, kClassIdBuilding, 39, 5, {{28, 29}, {30, 31}, {32, 33}, {34, 35}, {37, 38}}},
    {"CProjectile", kClass, kClassIdProjectile, 36, 2, {{23, 24}, {34, 35}}},
    {"CTouchObject", kClass, kClassIdTouchObject, 26, 0, {}},
    {"CExplosion", kClass, kClassIdExplosion, 22, 0, {}},
    {"CCollapsingConstruction", kClass, kClassIdCollapsingConstruction, 26, 0, {}},
    {"CDebris", kClass, kClassIdDebris, 37, 4, {{21, 22}, {24, 25}, {27, 28}, {30, 31}}},
    {"CStaticUnit", kClass, kClassIdStaticUnit, 28, 0, {}},
    {"CAttachedEffect", kClass, kClassIdAttachedEffect, 32, 0, {}},
    {"CTrain", kClass, kClassIdTrain, 29, 1, {{27, 28}}},
    {"CArcadeUnit", kClass, kClassIdArcadeUnit, 31, 1, {{29, 30}}},
    {"CUnit", kClass, kClassIdUnit, 45, 5, {{35, 36}, {37, 38}, {39, 40}, {41, 42}, {43, 44}}},
    {"CArtefact", kClass, kClassIdArtefact, 29, 0, {}},
    {"CAttachedExplosion", kClass, kClassIdAttachedExplosion, 22, 0, {}},
    {"CAnimatedTouchObject", kClass, kClassIdAnimatedTouchObject, 26, 0, {}},
    {"CFlyingUnit", kClass, kClassIdFlyingUnit, 57, 0, {}},
    {"CArcadeEnemy", kClass, kClassIdArcadeEnemy, 54, 1, {{45, 46}}},
    {"CMarkerObject", kClass, kClassIdMarkerObject, 16, 0, {}},
};

void ResolveLink(CParamRecord& record, const CNameLink& link) {
  const char* name = record.GetText(link.nameCell);
  // The name cell is left as it was, so resolving can be repeated. The handle cell is overwritten
  // even when the name is not found, so a number loaded from the file does not survive there.
  record.SetNumberCell(link.handleCell, name ? FindParamType(name) : -1);
}

}  // namespace

const CRecordLayout* GetRecordLayouts(int* count) {
  *count = static_cast<int>(std::size(kLayouts));
  return kLayouts;
}

bool LayoutApplies(const CRecordLayout& layout, const CParamType& type, const CParamRecord& record) {
  if (layout.byKind) return type.GetKind() == static_cast<int32_t>(layout.key);
  // Data kinds are ruled out before the class test, so a class layout does not write into their
  // cells even if the class id happens to contain the key's bits.
  return !IsDataKind(type.GetKind()) && IsKindOf(record.GetClassId(), layout.key);
}

// A record can match several layouts and then receives the links of each. Where two of them share
// a handle cell, the later row writes last.
void ResolveNameLinks() {
  for (const CRecordLayout& layout : kLayouts) {
    for (int l = 0; l < layout.linkCount; ++l) {
      for (int t = 0; t < GetParamTypeCount(); ++t) {
        // The index is below the type count, so the pointer is not null.
        const CParamType& type = *GetParamType(t);
        for (int r = 0; r < type.GetRecordCount(); ++r) {
          CParamRecord& record = *type.GetRecord(r);
          if (LayoutApplies(layout, type, record)) ResolveLink(record, layout.links[l]);
        }
      }
    }
  }
}
