// The scene reads an attached effect's trail nodes through this walk over the effect's trail.
#include "app/effect_nodes_link.h"

#include "objects/effects/attached_effect.h"
#include "scene/scene_neighbours.h"

namespace {

// The walk keeps no place between calls: GetNode starts again at the head of the trail for each
// index, so a trail that changed since GetNodeCount ends in a 0 and not in a stale node.
class CTrailWalk : public CAttachedEffectNodes {
 public:
  int GetNodeCount(CMapObject* object) override {
    auto* effect = dynamic_cast<CAttachedEffect*>(object);
    return effect ? effect->GetTrailLength() : 0;
  }
  int GetNode(CMapObject* object, int index, CAttachedEffectNode* out) override {
    auto* effect = dynamic_cast<CAttachedEffect*>(object);
    // A negative index or an object of another type starts from null and so takes the same return
    // 0 as an index past the end.
    const CTrailNode* node = effect && index >= 0 ? effect->GetTrail() : nullptr;
    // With three nodes, index 2 follows next twice and index 3 reaches null.
    for (int i = 0; node && i < index; ++i) node = node->next;
    if (!node) return 0;
    out->x = static_cast<int16_t>(node->x);
    out->y = static_cast<int16_t>(node->y);
    out->z = static_cast<int16_t>(node->z);
    out->heading = node->heading;
    out->model = node->mesh;
    out->timeLeft = node->life;
    out->lifetime = node->initialLife;
    return 1;
  }
};

CTrailWalk g_walk;
CAttachedEffectNodes* g_before = nullptr;

}  // namespace

void InstallEffectNodesLink() {
  g_before = GetSceneNeighbours().effectNodes;
  GetSceneNeighbours().effectNodes = &g_walk;
}

void RemoveEffectNodesLink() {
  // Puts the earlier source back only while this walk is still the installed one, so a source set
  // later stays in place.
  if (GetSceneNeighbours().effectNodes == &g_walk) GetSceneNeighbours().effectNodes = g_before;
}
