// Object stream: saving and loading a graph of 50,000 objects (a list of nodes, each pointing at
// a random node and back at the list), plain and zlib-compressed, through memory streams.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/array.h"
#include "core/memory_stream.h"
#include "core/object_base.h"
#include "core/object_stream.h"
#include "core/random.h"
#include "world/class_registry.h"

namespace {

// Times writing the graph to bytes and reading it back as two separate benchmarks. BuildGraph
// registers both classes and links the nodes, Save turns the graph into a string, and LoadGraph
// reads that same string again on each pass. The list writes its node count and then a reference
// to each node; a node writes its value and two references. Each Load reads in the order its Save
// wrote, so the two must change together.
constexpr int kNodes = 50000;
constexpr uint32_t kListId = 0x104;
constexpr uint32_t kNodeId = 0x101;

bool Good(const CStream& s) { return s.IsOpen() && s.GetError() == eStreamOk; }

class CBenchList;

class CBenchNode : public CPersistentObject {
 public:
  uint32_t GetClassId() const override { return kNodeId; }
  int Save(CStream& s) override;
  int Load(CStream& s) override;

  uint32_t value = 0;
  CBenchNode* target = nullptr;
  CBenchList* owner = nullptr;
};

// Owns its nodes; the nodes' pointers own nothing.
class CBenchList : public CPersistentObject {
 public:
  ~CBenchList() override {
    // The list deletes its nodes, so deleting a list, built or loaded, frees the whole graph.
    for (int i = 0; i < nodes.GetSize(); ++i) delete nodes[i];
  }
  uint32_t GetClassId() const override { return kListId; }
  int Save(CStream& s) override {
    CPersistentObject::Save(s);
    s.WriteDword(static_cast<uint32_t>(nodes.GetSize()));
    for (int i = 0; i < nodes.GetSize(); ++i) WriteObjectRef(s, nodes[i]);
    return Good(s);
  }
  int Load(CStream& s) override {
    CPersistentObject::Load(s);
    int32_t count = 0;
    s.ReadDword(count);
    // The count comes from the stream, so a negative one or one above 50,000 fails the load before
    // the array is sized from it.
    if (count < 0 || count > kNodes) return 0;
    nodes.SetSize(count);
    for (int i = 0; i < count; ++i) ReadObjectRef(s, nodes[i]);
    return Good(s);
  }

  CGrowableArray<CBenchNode*> nodes;
};

int CBenchNode::Save(CStream& s) {
  CPersistentObject::Save(s);
  s.WriteDword(value);
  WriteObjectRef(s, target);
  WriteObjectRef(s, owner);
  return Good(s);
}

int CBenchNode::Load(CStream& s) {
  CPersistentObject::Load(s);
  s.ReadDword(value);
  ReadObjectRef(s, target);
  ReadObjectRef(s, owner);
  return Good(s);
}

// The ids here must equal what GetClassId returns, since they pair each class with the function
// that creates it.
void RegisterBenchClasses() {
  static CClassRegistration nodes[] = {
      {nullptr, kListId, &NewObjectOf<CBenchList>},
      {nullptr, kNodeId, &NewObjectOf<CBenchNode>},
  };
  RegisterClasses(nodes, 2);
}

CBenchList* BuildGraph() {
  RegisterBenchClasses();
  auto* list = new CBenchList;
  list->nodes.SetSize(kNodes);
  for (int i = 0; i < kNodes; ++i) {
    list->nodes[i] = new CBenchNode;
    list->nodes[i]->value = i;
    list->nodes[i]->owner = list;
  }
  CRandom random(1);
  for (int i = 0; i < kNodes; ++i) {
    // Joins two draws, one shifted up 15 bits, and takes the remainder, so the index lies in 0 to
    // 49,999. This needs a second loop because a pick may name a node later than i.
    int pick = (random.Next() << 15 | random.Next()) % kNodes;
    list->nodes[i]->target = list->nodes[pick];
  }
  return list;
}

// Argument 0 adds no bits to the open mode; argument 6 puts a 6 at kStreamLevelShift.
uint32_t Level(const benchmark::State& state) {
  return static_cast<uint32_t>(state.range(0)) << kStreamLevelShift;
}

std::string Save(CBenchList* list, uint32_t level, bool* good) {
  uint8_t* block = nullptr;
  int32_t count = 0;
  auto* inner = new CMemoryStream;
  inner->Open(&block, &count, eStreamWrite | level, -1, 1 << 20);  // 2048-byte steps would dominate
  CObjectStream out(inner);
  out.WriteObjectRef(list);
  *good = out.GetError() == eStreamOk;
  // Close comes before block and count are read, so the string is made from the finished output.
  out.Close();
  std::string stored(reinterpret_cast<char*>(block), count);
  free(block);
  return stored;
}

void SaveGraph(benchmark::State& state) {
  CBenchList* list = BuildGraph();
  bool good = true;
  size_t size = 0;
  for (auto _ : state) size = Save(list, Level(state), &good).size();
  if (!good) state.SkipWithError("the graph was not saved");
  state.counters["bytes"] = static_cast<double>(size);
  state.SetItemsProcessed(state.iterations() * kNodes);
  delete list;
}

void LoadGraph(benchmark::State& state) {
  CBenchList* list = BuildGraph();
  bool good = true;
  std::string stored = Save(list, Level(state), &good);
  delete list;
  for (auto _ : state) {
    // Open takes the addresses of these two variables, so each pass sets them afresh from the
    // stored bytes.
    uint8_t* block = reinterpret_cast<uint8_t*>(stored.data());
    int32_t count = static_cast<int32_t>(stored.size());
    auto* inner = new CMemoryStream;
    inner->Open(&block, &count, eStreamRead | Level(state));
    CObjectStream in(inner);
    CBenchList* loaded = nullptr;
    in.ReadObjectRef(loaded);
    // One bad pass, or a failed Save before the loop, keeps good false to the end.
    good = good && loaded && loaded->nodes.GetSize() == kNodes;
    delete loaded;
  }
  if (!good) state.SkipWithError("the graph was not loaded");
  state.SetItemsProcessed(state.iterations() * kNodes);
}

BENCHMARK(SaveGraph)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadGraph)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
