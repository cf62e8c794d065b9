// Object stream: the stored form of null, shared and cyclic graphs, reference counts, unknown
// classes, failed Loads and Saves, class checks of typed slots, truncated and deeply nested
// input, compressed files of two zlib streams, the inner stream's life, and saved files with the
// common header written and read by logical name.
#include "core/object_stream.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "core/class_lookup.h"
#include "core/file_stream.h"
#include "core/memory_stream.h"
#include "core/object_base.h"
#include "core/vfs_file.h"
#include "tests/core/file_system_fixture.h"
#include "tests/core/stream_fixture.h"
#include "tests/core/zlib_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using vt_test::MemoryBlock;

constexpr uint32_t kNodeId = 0x101;
constexpr uint32_t kLooseNodeId = 0x201;
constexpr uint32_t kFailingId = 0x404;
constexpr uint32_t kUnregisteredId = 0x801;
constexpr uint32_t kHeldNodeId = 0x1001;

bool Good(const CStream& s) { return s.IsOpen() && s.GetError() == eStreamOk; }

// The fields of both node classes: a value, then two pointers.
template <class Node>
int SaveNodeFields(Node& node, CStream& s) {
  s.WriteDword(node.value);
  WriteObjectRef(s, node.a);
  WriteObjectRef(s, node.b);
  return Good(s);
}

template <class Node>
int LoadNodeFields(Node& node, CStream& s) {
  s.ReadDword(node.value);
  ReadObjectRef(s, node.a);
  ReadObjectRef(s, node.b);
  return Good(s);
}

// A counted node with two counted pointers, as game objects hold their references.
class CNode : public CPersistentObject {
 public:
  static inline int s_alive = 0;
  CNode() { ++s_alive; }
  explicit CNode(uint32_t v) : CNode() { value = v; }
  ~CNode() override {
    ReleasePersistentRef(a);
    ReleasePersistentRef(b);
    --s_alive;
  }
  uint32_t GetClassId() const override { return kNodeId; }
  int Save(CStream& s) override {
    CPersistentObject::Save(s);
    return SaveNodeFields(*this, s);
  }
  int Load(CStream& s) override { return CPersistentObject::Load(s) && LoadNodeFields(*this, s); }

  uint32_t value = 0;
  CNode* a = nullptr;
  CNode* b = nullptr;
};

// Points `field` at `target`, taking a reference.
void Link(CNode*& field, CNode* target) {
  target->AddRef();
  field = target;
}

// A node that owns nothing: every one made is kept in a list the test empties, so whatever a
// failed read leaves behind is freed without relying on reference counts.
class CLooseNode : public CSerializable {
 public:
  static inline std::set<CLooseNode*> s_made;
  CLooseNode() { s_made.insert(this); }
  ~CLooseNode() override { s_made.erase(this); }
  static void FreeAll() {
    while (!s_made.empty()) delete *s_made.begin();
  }
  uint32_t GetClassId() const override { return kLooseNodeId; }
  int Save(CStream& s) override { return SaveNodeFields(*this, s); }
  int Load(CStream& s) override { return LoadNodeFields(*this, s); }

  uint32_t value = 0;
  CLooseNode* a = nullptr;
  CLooseNode* b = nullptr;
};

// Save fails; Load reads one dword and fails.
class CFailing : public CSerializable {
 public:
  static inline int s_alive = 0;
  CFailing() { ++s_alive; }
  ~CFailing() override { --s_alive; }
  uint32_t GetClassId() const override { return kFailingId; }
  int Save(CStream& s) override { return 0; }
  int Load(CStream& s) override {
    uint32_t ignored;
    s.ReadDword(ignored);
    return 0;
  }
};

// A counted node whose `up` points back at its holder without a count, as a part points at
// its carrier; its value comes after its child, so a cut there fails it with the child read.
class CHeldNode : public CPersistentObject {
 public:
  static inline int s_alive = 0;
  CHeldNode() { ++s_alive; }
  ~CHeldNode() override {
    ReleasePersistentRef(child);
    --s_alive;
  }
  uint32_t GetClassId() const override { return kHeldNodeId; }
  int Save(CStream& s) override {
    CPersistentObject::Save(s);
    WriteObjectRef(s, up);
    WriteObjectRef(s, child);
    s.WriteDword(value);
    return Good(s);
  }
  int Load(CStream& s) override {
    if (!CPersistentObject::Load(s)) return 0;
    ReadUncountedRef(s, up);
    ReadObjectRef(s, child);
    s.ReadDword(value);
    return Good(s);
  }

  CHeldNode* up = nullptr;
  CHeldNode* child = nullptr;  // counted
  uint32_t value = 0;
};

class CUnregistered : public CSerializable {
 public:
  uint32_t GetClassId() const override { return kUnregisteredId; }
};

class CTestClasses : public CClassLookup {
 public:
  int IsRegistered(uint32_t id) const override {
    return id == kNodeId || id == kLooseNodeId || id == kFailingId || id == kHeldNodeId;
  }
  CSerializable* CreateObjectById(uint32_t id) const override {
    if (id == kNodeId) return new CNode;
    if (id == kLooseNodeId) return new CLooseNode;
    if (id == kFailingId) return new CFailing;
    if (id == kHeldNodeId) return new CHeldNode;
    return nullptr;
  }
};

std::string Dwords(std::initializer_list<uint32_t> values) {
  std::string bytes;
  for (uint32_t v : values) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
  }
  return bytes;
}

// An object stream writing into a memory block.
struct Writer {
  MemoryBlock block;
  CObjectStream stream;
  explicit Writer(uint32_t flags = eStreamWrite) {
    auto* inner = new CMemoryStream;
    inner->Open(&block.data, &block.count, flags);
    EXPECT_EQ(stream.Attach(inner), 1);
  }
  std::string Finish() {
    EXPECT_EQ(stream.GetError(), eStreamOk);
    stream.Close();
    return block.Bytes();
  }
};

// An object stream reading stored bytes.
struct Reader {
  MemoryBlock block;
  CObjectStream stream;
  explicit Reader(const std::string& bytes, uint32_t flags = eStreamRead) : block(bytes) {
    auto* inner = new CMemoryStream;
    inner->Open(&block.data, &block.count, flags);
    EXPECT_EQ(stream.Attach(inner), 1);
  }
  template <class T>
  T* Read() {
    T* object = nullptr;
    stream.ReadObjectRef(object);
    return object;
  }
};

std::string SaveGraph(CSerializable* root, uint32_t flags = eStreamWrite) {
  Writer w(flags);
  w.stream.WriteObjectRef(root);
  return w.Finish();
}

class ObjectStream : public ::testing::Test {
 protected:
  void SetUp() override { SetClassLookup(&m_classes); }
  void TearDown() override {
    SetClassLookup(nullptr);
    CLooseNode::FreeAll();
    EXPECT_EQ(CNode::s_alive, 0);
    EXPECT_EQ(CFailing::s_alive, 0);
    EXPECT_EQ(CHeldNode::s_alive, 0);
  }

 private:
  CTestClasses m_classes;
};

TEST_F(ObjectStream, NullIsFourZeroBytesAndReadsBackAsNull) {
  EXPECT_EQ(SaveGraph(nullptr), Dwords({0}));
  Reader r(Dwords({0, 7}));
  EXPECT_EQ(r.Read<CNode>(), nullptr);
  uint32_t next = 0;
  r.stream.ReadDword(next);
  EXPECT_EQ(next, 7u);
  EXPECT_EQ(r.stream.GetError(), eStreamOk);
}

TEST_F(ObjectStream, SharedObjectIsStoredOnceAndReadBackAsOneObject) {
  auto* root = new CNode(1);
  root->SetFlags(1);
  auto* shared = new CNode(2);
  root->a = shared;  // takes the creation reference
  Link(root->b, shared);
  std::string stored = SaveGraph(root);
  // Reference, class id, flags, count, value, then the two pointers; running reference numbers.
  EXPECT_EQ(stored, Dwords({1, kNodeId, 1, 1, 1, 2, kNodeId, 0, 2, 2, 0, 0, 2}));
  ReleasePersistentRef(root);
  ASSERT_EQ(CNode::s_alive, 0);

  Reader r(stored);
  CNode* loaded = r.Read<CNode>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(r.stream.GetError(), eStreamOk);
  ASSERT_NE(loaded->a, nullptr);
  EXPECT_EQ(loaded->a, loaded->b);
  EXPECT_EQ(loaded->a->value, 2u);
  EXPECT_EQ(loaded->GetFlags(), 1u);
  EXPECT_EQ(loaded->a->GetRefCount(), 2);
  EXPECT_EQ(CNode::s_alive, 2);
  ReleasePersistentRef(loaded);  // the restored counts free the whole graph
}

TEST_F(ObjectStream, CycleIsStoredWithOneClassIdPerObjectAndReadBackClosed) {
  auto* first = new CNode(10);
  auto* second = new CNode(20);
  first->a = second;
  Link(second->a, first);
  std::string stored = SaveGraph(first);
  EXPECT_EQ(stored, Dwords({1, kNodeId, 0, 2, 10, 2, kNodeId, 0, 1, 20, 1, 0, 0}));
  ReleasePersistentRef(second->a);
  second->a = nullptr;
  ReleasePersistentRef(first);

  Reader r(stored);
  CNode* loaded = r.Read<CNode>();
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->a, nullptr);
  EXPECT_EQ(loaded->a->a, loaded);
  EXPECT_EQ(loaded->a->value, 20u);
  EXPECT_EQ(loaded->GetRefCount(), 2);
  ReleasePersistentRef(loaded->a->a);
  loaded->a->a = nullptr;
  ReleasePersistentRef(loaded);
}

TEST_F(ObjectStream, SameGraphGivesSameBytesAndALoadedGraphSavesTheSame) {
  auto build = [] {
    auto* root = new CNode(5);
    auto* left = new CNode(6);
    auto* right = new CNode(7);
    root->a = left;
    root->b = right;
    Link(left->a, right);
    return root;
  };
  CNode* one = build();
  CNode* other = build();
  std::string stored = SaveGraph(one);
  EXPECT_EQ(SaveGraph(other), stored);
  ReleasePersistentRef(one);
  ReleasePersistentRef(other);

  Reader r(stored);
  CNode* loaded = r.Read<CNode>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(SaveGraph(loaded), stored);
  ReleasePersistentRef(loaded);
}

TEST_F(ObjectStream, PointersAcrossSeparateWritesStayOneObject) {
  auto* node = new CNode(3);
  Writer w;
  w.stream.WriteObjectRef(node).WriteObjectRef(node);
  std::string stored = w.Finish();
  EXPECT_EQ(stored, Dwords({1, kNodeId, 0, 1, 3, 0, 0, 1}));
  ReleasePersistentRef(node);

  Reader r(stored);
  CNode* first = r.Read<CNode>();
  EXPECT_EQ(r.Read<CNode>(), first);
  ReleasePersistentRef(first);
}

TEST_F(ObjectStream, LargeGraphFindsEveryStoredObjectAgain) {
  // A full binary tree whose leaves point back at the root and at their parents.
  constexpr int kCount = 4095;
  std::vector<CLooseNode*> nodes(kCount);
  for (int i = 0; i < kCount; ++i) {
    nodes[i] = new CLooseNode;
    nodes[i]->value = i;
  }
  for (int i = 0; i < kCount; ++i) {
    bool leaf = 2 * i + 1 >= kCount;
    nodes[i]->a = leaf ? nodes[0] : nodes[2 * i + 1];
    nodes[i]->b = leaf ? nodes[(i - 1) / 2] : nodes[2 * i + 2];
  }
  std::string stored = SaveGraph(nodes[0]);
  EXPECT_EQ(stored.size(), 4u * (3 * kCount + kCount + 1));  // three dwords a node, then backrefs
  CLooseNode::FreeAll();

  Reader r(stored);
  std::vector<CLooseNode*> loaded(kCount);
  loaded[0] = r.Read<CLooseNode>();
  ASSERT_NE(loaded[0], nullptr);
  for (int i = 0; 2 * i + 2 < kCount; ++i) {
    ASSERT_NE(loaded[i], nullptr) << i;
    loaded[2 * i + 1] = loaded[i]->a;
    loaded[2 * i + 2] = loaded[i]->b;
  }
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(loaded[i]->value, static_cast<uint32_t>(i));
    if (2 * i + 1 < kCount) continue;
    EXPECT_EQ(loaded[i]->a, loaded[0]) << i;
    EXPECT_EQ(loaded[i]->b, loaded[(i - 1) / 2]) << i;
  }
  EXPECT_EQ(CLooseNode::s_made.size(), static_cast<size_t>(kCount));
}

TEST_F(ObjectStream, ReadFailuresGiveNullAndErrorTwoFromThenOn) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string fine = Dwords({7, kLooseNodeId, 9, 0, 0});
  const Case cases[] = {
      {"unknown class id", Dwords({1, 0x3}) + fine},
      {"failed Load", Dwords({1, kFailingId, 0}) + fine},
      {"loose node where a counted node goes",
       Dwords({1, kNodeId, 0, 1, 4, 2, kLooseNodeId, 9, 0, 0, 0}) + fine},
      {"class id cut off", Dwords({1}) + "\x01\x01"},
      // The inner node points back at the outer one, whose stored count is too low, and fails:
      // letting go of the outer node must not free it while its own fields are being read.
      {"a failing part lets go of a node still loading",
       Dwords({1, kNodeId, 0, 1, 10, 2, kNodeId, 0, 1, 20, 1, 3, kFailingId, 0}) + fine},
      // The middle node holds the inner one twice on a stored count of one; the outer node
      // fails, and letting go of the middle one releases the inner one twice: it is freed once.
      {"a failing part lets go twice of a node counted once",
       Dwords({1, kNodeId, 0, 1, 10, 2, kNodeId, 0, 1, 20, 3, kNodeId, 0, 1, 30, 0, 0, 3, 4, kFailingId, 0}) +
           fine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(c.bytes);
    EXPECT_EQ(r.Read<CSerializable>(), nullptr);
    EXPECT_EQ(r.stream.GetError(), eStreamMisuse);
    EXPECT_EQ(r.Read<CSerializable>(), nullptr);  // even where the bytes would make an object
    EXPECT_EQ(CFailing::s_alive, 0);              // an object whose Load failed is destroyed
    EXPECT_EQ(CNode::s_alive, 0);
  }
}

TEST_F(ObjectStream, WriteFailuresAreErrorTwo) {
  struct Case {
    const char* what;
    CSerializable* object;
  };
  CFailing failing;
  CUnregistered unregistered;  // its file could not be read back past it
  for (Case c : {Case{"failed Save", &failing}, Case{"unregistered class", &unregistered}}) {
    SCOPED_TRACE(c.what);
    Writer w;
    w.stream.WriteObjectRef(c.object);
    EXPECT_EQ(w.stream.GetError(), eStreamMisuse);
    auto* later = new CLooseNode;
    w.stream.WriteObjectRef(later);
    EXPECT_EQ(w.stream.GetError(), eStreamMisuse);
    EXPECT_EQ(w.stream.Close(), 1);
  }
}

TEST_F(ObjectStream, TruncatedGraphsGiveNullAtEveryLength) {
  auto* root = new CLooseNode;
  auto* left = new CLooseNode;
  auto* right = new CLooseNode;
  root->value = 1;
  root->a = left;
  root->b = right;
  left->a = right;  // shared
  right->a = root;  // cycle
  right->b = right;
  auto isTheGraph = [](CLooseNode* n) {
    return n && n->value == 1 && n->a && n->b && n->a->a == n->b && n->b->a == n && n->b->b == n->b;
  };
  for (uint32_t level : {0u, 0x6000u}) {
    SCOPED_TRACE(level);
    std::string stored = SaveGraph(root, eStreamWrite | level);
    for (size_t length = 0; length < stored.size(); ++length) {
      SCOPED_TRACE(length);
      Reader r(stored.substr(0, length), eStreamRead | level);
      CLooseNode* loaded = r.Read<CLooseNode>();
      // A zlib stream cut inside its checksum has delivered all its data already.
      if (level && loaded) {
        EXPECT_TRUE(isTheGraph(loaded));
        continue;
      }
      EXPECT_EQ(loaded, nullptr);
      EXPECT_NE(r.stream.GetError(), eStreamOk);
    }
    Reader whole(stored, eStreamRead | level);
    EXPECT_TRUE(isTheGraph(whole.Read<CLooseNode>()));
  }
}

TEST_F(ObjectStream, APointerWithoutACountKeepsNothingOfAFailedGraphAlive) {
  auto* root = new CHeldNode;
  root->value = 7;
  root->child = new CHeldNode;
  root->child->up = root;
  std::string stored = SaveGraph(root);
  ReleasePersistentRef(root);
  for (size_t length = 0; length < stored.size(); ++length) {
    SCOPED_TRACE(length);
    Reader r(stored.substr(0, length));
    EXPECT_EQ(r.Read<CHeldNode>(), nullptr);
    r.stream.Close();
    EXPECT_EQ(CHeldNode::s_alive, 0) << "the child's pointer back holds nothing";
  }
  Reader whole(stored);
  CHeldNode* loaded = whole.Read<CHeldNode>();
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->child, nullptr);
  EXPECT_EQ(loaded->child->up, loaded);
  whole.stream.Close();
  ReleasePersistentRef(loaded);
  EXPECT_EQ(CHeldNode::s_alive, 0);
}

// A chain of loose nodes `depth` deep, stored by hand.
std::string StoredChain(int depth) {
  std::string bytes;
  for (int i = 1; i <= depth; ++i) bytes += Dwords({static_cast<uint32_t>(i), kLooseNodeId, 0});
  bytes += Dwords({0});
  for (int i = 0; i < depth; ++i) bytes += Dwords({0});
  return bytes;
}

TEST_F(ObjectStream, NestingDeeperThanTheLimitIsRefusedNotOverflowed) {
  {
    Reader r(StoredChain(CObjectStream::kMaxDepth));
    EXPECT_NE(r.Read<CLooseNode>(), nullptr);
    EXPECT_EQ(r.stream.GetError(), eStreamOk);
  }
  CLooseNode::FreeAll();
  for (int depth : {CObjectStream::kMaxDepth + 1, 200000}) {
    Reader r(StoredChain(depth));
    EXPECT_EQ(r.Read<CLooseNode>(), nullptr);
    EXPECT_EQ(r.stream.GetError(), eStreamMisuse);
    CLooseNode::FreeAll();
  }

  // A writer refuses what a reader would refuse.
  std::vector<CLooseNode*> chain(CObjectStream::kMaxDepth + 1);
  for (auto& node : chain) node = new CLooseNode;
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->a = chain[i + 1];
  EXPECT_EQ(SaveGraph(chain[1]), StoredChain(CObjectStream::kMaxDepth));
  Writer w;
  w.stream.WriteObjectRef(chain[0]);
  EXPECT_EQ(w.stream.GetError(), eStreamMisuse);
}

TEST_F(ObjectStream, PointersThroughAStreamThatIsNoObjectStreamAreErrorTwo) {
  MemoryBlock block(Dwords({1, kNodeId, 0, 1, 0, 0, 0}));
  CMemoryStream in;
  in.Open(&block.data, &block.count, eStreamRead);
  CNode* slot = reinterpret_cast<CNode*>(&block);
  ReadObjectRef(in, slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(in.GetError(), eStreamMisuse);

  MemoryBlock written;
  CMemoryStream out;
  out.Open(&written.data, &written.count, eStreamWrite);
  CLooseNode node;
  WriteObjectRef(out, &node);
  EXPECT_EQ(out.GetError(), eStreamMisuse);
}

TEST_F(ObjectStream, CompressedFileIsTwoZlibStreamsWithNothingAfter) {
  vt_test::TempFolder dir;
  std::string path = dir.engine() + "\\graph.bin";
  auto* root = new CNode(8);
  Link(root->a, root);
  {
    CObjectStream out(new CFileStream(path.c_str(), 0x6002));
    out.WriteDword(0xD0A1FF).RestartCompression();
    out.WriteObjectRef(root);
    EXPECT_EQ(out.GetError(), eStreamOk);
    EXPECT_EQ(out.Close(), 1);
  }
  ReleasePersistentRef(root->a);
  root->a = nullptr;
  ReleasePersistentRef(root);

  std::string stored = dir.ReadFile("graph.bin");
  size_t headLength = 0, bodyLength = 0;
  EXPECT_EQ(vt_test::Inflate(stored, &headLength), Dwords({0xD0A1FF}));
  EXPECT_EQ(vt_test::Inflate(stored.substr(headLength), &bodyLength), Dwords({1, kNodeId, 0, 2, 8, 1, 0}));
  EXPECT_EQ(headLength + bodyLength, stored.size());

  CObjectStream in(new CFileStream(path.c_str(), 0x6001));
  uint32_t head = 0;
  in.ReadDword(head).RestartCompression();
  EXPECT_EQ(head, 0xD0A1FFu);
  CNode* loaded = nullptr;
  in.ReadObjectRef(loaded);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->a, loaded);
  EXPECT_EQ(loaded->value, 8u);
  ReleasePersistentRef(loaded->a);
  loaded->a = nullptr;
  ReleasePersistentRef(loaded);
}

// An inner stream that logs its close and destruction, over a block that cannot grow.
class CLoggedStream : public CMemoryStream {
 public:
  explicit CLoggedStream(std::string* log) : m_log(log) {}
  ~CLoggedStream() override { *m_log += "destroyed;"; }
  int Close() override {
    int result = CMemoryStream::Close();
    *m_log += "closed " + std::to_string(result) + ";";
    return result;
  }

 private:
  std::string* m_log;
};

TEST_F(ObjectStream, InnerStreamIsOwnedAndHearsOfAFailedWrite) {
  std::string log;
  {
    CObjectStream s;
    EXPECT_EQ(s.Attach(new CLoggedStream(&log)), 0);  // not open
    EXPECT_EQ(s.GetError(), eStreamFailed);
    s.WriteDword(1);
    EXPECT_EQ(s.Close(), 1);
    EXPECT_EQ(log, "closed 0;destroyed;");
    EXPECT_EQ(s.Attach(nullptr), 0);
  }

  struct Case {
    const char* what;
    std::string block;  // a filled block with step 0 never grows
    int32_t size;       // written before the close
    int32_t error;      // before the close
    const char* log;
  };
  const Case cases[] = {
      {"written", "", CStream::kBufferSize + 1, eStreamOk, "closed 1;destroyed;"},
      {"store full", std::string(16, 'x'), CStream::kBufferSize + 1, eStreamFailed, "closed 0;destroyed;"},
      {"store full at the close", std::string(16, 'x'), 10, eStreamOk, "closed 0;destroyed;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    MemoryBlock block(c.block);
    auto* inner = new CLoggedStream(&log);
    ASSERT_EQ(inner->Open(&block.data, &block.count, eStreamWrite), 1);
    CObjectStream s(inner);
    std::string data(c.size, 'd');
    s.Write(data.data(), c.size);
    EXPECT_EQ(s.GetError(), c.error);
    EXPECT_EQ(s.Close(), 1);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(s.GetError(), eStreamOk);
    EXPECT_EQ(s.GetInner(), nullptr);
  }
}

// Files written and read by logical name, as saved games and levels are.
class ObjectStreamFile : public vt_test::FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    SetClassLookup(&m_classes);
    Start(Path("out") + "/Players\\>", Path("out"));
  }
  void TearDown() override {
    SetClassLookup(nullptr);
    FileSystemTest::TearDown();
    EXPECT_EQ(CNode::s_alive, 0);
  }

  // The typical writer: header with the restart, a plain field, then the graph.
  int Save(const char* name, const pal::Guid& identity, CSerializable* root) {
    CObjectStream out(new CVfsFile(name, 0x6002));
    out.WriteFileHeader(&identity, nullptr, kMissionFileKind, 1).WriteDword(0x51);
    out.WriteObjectRef(root);
    int good = out.GetError() == eStreamOk;
    EXPECT_EQ(out.Close(), 1);
    return good;
  }

  // A counted cycle with a shared node: root -> a -> root, root -> b, a -> b.
  static CNode* Graph(uint32_t first) {
    auto* root = new CNode(first);
    root->a = new CNode(first + 1);
    root->b = new CNode(first + 2);
    Link(root->a->a, root);
    Link(root->a->b, root->b);
    return root;
  }
  static void ReleaseGraph(CNode* root) {
    ReleasePersistentRef(root->a->a);
    root->a->a = nullptr;
    ReleasePersistentRef(root);
  }

 private:
  CTestClasses m_classes;
};

TEST_F(ObjectStreamFile, SavedFileIsHeaderThenGraphAndReadsBackByName) {
  pal::Guid id = Identity(4);
  CNode* root = Graph(30);
  ASSERT_EQ(Save("Players\\p\\game.sav", id, root), 1);
  ReleaseGraph(root);

  std::string file = dir.ReadFile("out/Players/p/game.sav");
  size_t headLength = 0, bodyLength = 0;
  std::string head = vt_test::Inflate(file, &headLength);
  EXPECT_EQ(head.substr(0, 4), "\xFF\xA1\xD0\x31");  // compressed, kind, identity
  EXPECT_EQ(head.size(), 4u + 4 + 16);
  vt_test::Inflate(file.substr(headLength), &bodyLength);
  EXPECT_EQ(headLength + bodyLength, file.size());
  EXPECT_EQ(GetFileSystem()->NameFromIdentity(id), "Players\\p\\game.sav");

  CObjectStream in(new CVfsFile("Players\\p\\game.sav", 0x6001));
  uint32_t field = 0;
  in.ReadDword(field);
  EXPECT_EQ(field, 0x51u);
  CNode* loaded = nullptr;
  in.ReadObjectRef(loaded);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->value, 30u);
  EXPECT_EQ(loaded->a->a, loaded);
  EXPECT_EQ(loaded->a->b, loaded->b);
  EXPECT_EQ(loaded->b->value, 32u);
  EXPECT_EQ(loaded->b->GetRefCount(), 2);
  ReleaseGraph(loaded);
}

TEST_F(ObjectStreamFile, SameGraphAndIdentitySaveToIdenticalFiles) {
  pal::Guid id = Identity(8);
  CNode* one = Graph(1);
  CNode* other = Graph(1);
  ASSERT_EQ(Save("Players\\p\\one.sav", id, one), 1);
  ASSERT_EQ(Save("Players\\p\\two.sav", id, other), 1);
  EXPECT_EQ(dir.ReadFile("out/Players/p/one.sav"), dir.ReadFile("out/Players/p/two.sav"));
  ReleaseGraph(one);
  ReleaseGraph(other);
}

TEST_F(ObjectStreamFile, FailedSaveKeepsTheOldFile) {
  pal::Guid id = Identity(2);
  CNode* root = Graph(40);
  ASSERT_EQ(Save("Players\\p\\game.sav", id, root), 1);
  std::string before = dir.ReadFile("out/Players/p/game.sav");
  CFailing failing;
  EXPECT_EQ(Save("Players\\p\\game.sav", Identity(3), &failing), 0);
  EXPECT_EQ(dir.ReadFile("out/Players/p/game.sav"), before);
  EXPECT_EQ(GetFileSystem()->NameFromIdentity(id), "Players\\p\\game.sav");
  ReleaseGraph(root);
}

}  // namespace
