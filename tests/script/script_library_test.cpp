// Script types, descriptors and the registered library: numbering, lists, the class tree, shared
// routines, and the teardown that breaks the reference cycles.
#include "script/script_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "script/builtin_natives.h"
#include "script/native_list.h"

namespace {

// A class has no list object, only null, until something of that kind is added to it, so a null
// list counts as zero.
int CountOf(const CScriptDescList* list) { return list ? list->GetCount() : 0; }

// Tests in this fixture run against the whole registered library, which is process-wide state in
// NativeRegistryHolders and the native table. The helpers return borrowed pointers that hold only
// while the library is registered; a test that needs a type or descriptor after unregistering must
// take its own reference first.
class ScriptLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // Natives are looked up below by absolute number, and a descriptor takes the next place in the
    // table when it is constructed, so registration has to start from an empty table.
    ResetNativeTable();
    RegisterScriptLibrary();
  }
  void TearDown() override {
    // Unregistering comes first because it leaves the int and string holders filled; they are
    // released by the next call. One test has already unregistered the library itself by now, so
    // this call must also work on an empty registry.
    UnregisterScriptLibrary();
    ReleaseNativeRegistryHolders();
    ResetNativeTable();
  }

  // The index is the registration order, not the class id: position 0 holds the class with id 1
  // and position 1 the one with id 0.
  static CScriptType* Registered(int index) { return NativeRegistryHolders.classes[index]; }

  // The registered class with this id.
  static CScriptType* ClassWithId(int32_t id) {
    const CRefArray<CScriptType>& classes = NativeRegistryHolders.classes;
    for (int i = 0; i < classes.GetSize(); ++i) {
      if (classes[i]->GetClassId() == id) return classes[i];
    }
    // Ancestors outside the registry carry id -1 and aren't searched, so they are reached through
    // GetParent() of a registered class instead. Callers here dereference the result directly and
    // must pass a registered id.
    return nullptr;
  }

  // Every class and ancestor reachable from the registry, each once.
  static std::vector<CScriptType*> AllClasses() {
    std::vector<CScriptType*> all;
    const CRefArray<CScriptType>& classes = NativeRegistryHolders.classes;
    for (int i = 0; i < classes.GetSize(); ++i) {
      // The walk goes on to the root even when a type was already collected. Three unregistered
      // ancestors join the nine registered classes this way, which gives twelve types.
      for (CScriptType* t = classes[i]; t; t = t->GetParent()) {
        if (std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
      }
    }
    return all;
  }

  // Numbers come back in list order, which is descending, so back() is the type's lowest native
  // and front() its highest. A type without natives gives an empty vector, on which neither may be
  // called.
  static std::vector<int32_t> NativeNumbers(const CScriptType* type) {
    std::vector<int32_t> numbers;
    if (const CScriptDescList* list = type->GetNatives()) {
      for (int i = 0; i < list->GetCount(); ++i) numbers.push_back(list->GetAt(i)->GetNativeNumber());
    }
    return numbers;
  }

  // Native n's descriptor, found in the class lists.
  static CScriptFunctionDesc* Native(int32_t n) {
    for (CScriptType* type : AllClasses()) {
      const CScriptDescList* list = type->GetNatives();
      for (int i = 0; list && i < list->GetCount(); ++i) {
        // Lists hand out the base descriptor type; the cast relies on native lists holding
        // CScriptFunctionDesc objects only.
        if (list->GetAt(i)->GetNativeNumber() == n) return static_cast<CScriptFunctionDesc*>(list->GetAt(i));
      }
    }
    return nullptr;
  }

  static CScriptType* Root() {
    // Any registered class would do as the start, because all parent chains end at the same root.
    CScriptType* t = Registered(0);
    while (t->GetParent()) t = t->GetParent();
    return t;
  }
};

// Copies the borrowed pointers into a vector so that a whole signature can be compared with one
// ==, by type identity and order.
std::vector<const CScriptType*> ArgumentTypes(const CScriptDescriptor* d) {
  std::vector<const CScriptType*> types;
  const CRefArray<CScriptType>& args = d->GetArgumentTypes();
  for (int i = 0; i < args.GetSize(); ++i) types.push_back(args[i]);
  return types;
}

TEST_F(ScriptLibrary, TableHoldsEveryNativeAndEachDescriptorItsNumber) {
  const CGrowableArray<NativeCallback>& table = GetNativeTable();
  ASSERT_EQ(table.GetSize(), 904);
  int found = 0;
  for (int n = 0; n < kNativeCount; ++n) {
    const CScriptFunctionDesc* d = Native(n);
    // Stops the test here on a missing descriptor, since the checks below dereference it.
    ASSERT_NE(d, nullptr) << n;
    ++found;
    // Ties three sources together by the same index: the table entry, the routine bound to n and
    // the kNativeList row must all describe native n.
    EXPECT_EQ(table[n], GetNativeRoutine(n)) << n;
    EXPECT_EQ(d->IsStatic(), kNativeList[n].IsStatic() ? 1 : 0) << n;
    EXPECT_EQ(d->GetFlagB(), kNativeList[n].HasFlagB() ? 1 : 0) << n;
    EXPECT_EQ(d->GetArgumentTypes().GetSize(), kNativeList[n].argumentCount) << n;
  }
  // Each pass of the loop counts one, so this pins kNativeCount itself to 904.
  EXPECT_EQ(found, 904);
}

TEST_F(ScriptLibrary, EveryNativesListRunsInDescendingNumber) {
  std::map<int32_t, std::vector<int32_t>> firstAndCount;
  for (CScriptType* type : AllClasses()) {
    std::vector<int32_t> numbers = NativeNumbers(type);
    // back() on an empty vector is undefined, so an empty list must end the test before the next
    // line.
    ASSERT_FALSE(numbers.empty());
    int32_t first = numbers.back();
    // For the unit class the lowest number is 808 and the count 96: position 0 must hold 808 + 96
    // - 1 - 0 = 903 and position 95 must hold 808.
    for (size_t p = 0; p < numbers.size(); ++p)
      EXPECT_EQ(numbers[p], first + static_cast<int32_t>(numbers.size()) - 1 - static_cast<int32_t>(p));
    firstAndCount[first] = {static_cast<int32_t>(numbers.size()), type->GetClassId()};
  }
  // First native, count, class id: the root type, the object and the game class have none.
  std::map<int32_t, std::vector<int32_t>> expected = {
      {0, {11, -1}}, {11, {4, -1}},   {15, {91, 1}},  {106, {3, 5}},   {109, {3, 4}},  {112, {23, 2}},
      {135, {3, 3}}, {138, {25, -1}}, {163, {46, 6}}, {209, {559, 8}}, {768, {40, 7}}, {808, {96, 0}},
  };
  // The ranges leave no gap and don't overlap, as each starts where the one before ends: 0 + 11 =
  // 11, 11 + 4 = 15, 15 + 91 = 106, and so on to 808 + 96 = 904. Adding a native to one class
  // therefore shifts the first number of every later row.
  EXPECT_EQ(firstAndCount, expected);
  std::vector<int32_t> unit = NativeNumbers(ClassWithId(kUnitScriptClass));
  EXPECT_EQ(unit.front(), 903);
  EXPECT_EQ(unit.back(), 808);
}

TEST_F(ScriptLibrary, RegistryOrderAndClassTree) {
  std::vector<int32_t> ids;
  for (int i = 0; i < NativeRegistryHolders.classes.GetSize(); ++i)
    ids.push_back(Registered(i)->GetClassId());
  // A registered parent stands before its registered children in this order: 1 before 0, 5 and 2,
  // then 5 before 4 and 2 before 3.
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 0, 7, 8, 6, 5, 2, 3, 4}));

  // The unregistered ancestors, told apart by their first native.
  auto firstNative = [&](const CScriptType* t) { return t ? NativeNumbers(t).back() : -1; };
  struct Case {
    int32_t id;
    std::vector<int32_t> ancestors;  // the first native of each ancestor, nearest first
  } cases[] = {
      {kMapObjectScriptClass, {11, 0}},
      {kUnitScriptClass, {15, 11, 0}},
      {kWeaponCarrierScriptClass, {15, 11, 0}},
      {kScriptClass3, {112, 15, 11, 0}},
      {kScriptClass5, {15, 11, 0}},
      {kScriptClass4, {106, 15, 11, 0}},
      {kPlayerScriptClass, {0}},
      {kCampaignScriptClass, {138, 0}},
      {kMissionScriptClass, {138, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> ancestors;
    // Starts at the parent, so the class itself is not in its list. The class with id 4 gives 106
    // (id 5), 15 (id 1), 11 (the object) and 0 (the root).
    for (const CScriptType* t = ClassWithId(c.id)->GetParent(); t; t = t->GetParent())
      ancestors.push_back(firstNative(t));
    EXPECT_EQ(ancestors, c.ancestors) << c.id;
  }
  // The object classes share their ancestors, not copies of them.
  EXPECT_EQ(ClassWithId(kUnitScriptClass)->GetParent(), ClassWithId(kMapObjectScriptClass));
  EXPECT_EQ(ClassWithId(kCampaignScriptClass)->GetParent(), ClassWithId(kMissionScriptClass)->GetParent());
  EXPECT_EQ(ClassWithId(kPlayerScriptClass)->GetParent(), Root());
}

TEST_F(ScriptLibrary, NamesAreEmptyValuesOneWordAndOnlyRegisteredClassesHaveIds) {
  std::vector<const CScriptType*> types;
  // Types are compared by address, so a second int or void type created by mistake would raise the
  // count checked below.
  auto note = [&](const CScriptType* t) {
    if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
  };
  for (CScriptType* t : AllClasses()) {
    note(t);
    EXPECT_EQ(t->GetKind(), kScriptKindObject);
    for (const CScriptDescList* list : {t->GetNatives(), t->GetEvents(), t->GetFunctions()}) {
      // The list may be null, so it is tested before GetCount() in each pass.
      for (int i = 0; list && i < list->GetCount(); ++i) {
        const CScriptDescriptor* d = list->GetAt(i);
        EXPECT_TRUE(d->GetName().IsEmpty());
        note(d->GetResultType());
        for (const CScriptType* a : ArgumentTypes(d)) note(a);
      }
    }
  }
  // Eleven classes, the root type, int, string, void and the int array type.
  EXPECT_EQ(types.size(), 16u);
  int withId = 0;
  for (const CScriptType* t : types) {
    EXPECT_TRUE(t->GetName().IsEmpty());
    EXPECT_EQ(t->GetValueSize(), 4);
    if (t->GetClassId() != -1) ++withId;
  }
  // Of the 16 types, seven keep -1: the object, the game class, the root, int, string, void and
  // the int array.
  EXPECT_EQ(withId, 9);

  const CScriptType* intType = NativeRegistryHolders.intType.GetHeldObject();
  const CScriptType* stringType = NativeRegistryHolders.stringType.GetHeldObject();
  EXPECT_EQ(intType->GetKind(), kScriptKindInt);
  EXPECT_EQ(stringType->GetKind(), kScriptKindString);
  // Parentheses select the vector constructor that repeats a value, here four int arguments; the
  // braces on the next line make a one-element list.
  EXPECT_EQ(ArgumentTypes(Native(0)), std::vector<const CScriptType*>(4, intType));
  EXPECT_EQ(ArgumentTypes(Native(9)), std::vector<const CScriptType*>{stringType});
  EXPECT_EQ(Native(6)->GetResultType(), intType);
  // Void is a real type object and not a null result. It is picked up from a native that returns
  // it.
  const CScriptType* voidType = Native(5)->GetResultType();
  EXPECT_EQ(voidType->GetKind(), kScriptKindVoid);
  EXPECT_EQ(voidType->GetParent(), nullptr);
  // The one array type: element int, parent the root type, used by natives 3 and 4 only.
  const CScriptType* intArray = ArgumentTypes(Native(3))[1];
  EXPECT_EQ(intArray->GetKind(), kScriptKindArray);
  EXPECT_EQ(intArray->GetElementType(), intType);
  EXPECT_EQ(intArray->GetParent(), Root());
  EXPECT_EQ(ArgumentTypes(Native(4))[0], intArray);
  // Objects of a class are typed by that class.
  EXPECT_EQ(ArgumentTypes(Native(13))[0], ClassWithId(kMapObjectScriptClass));
  EXPECT_EQ(ArgumentTypes(Native(12))[0], ClassWithId(kMapObjectScriptClass)->GetParent());
  EXPECT_EQ(Native(761)->GetResultType(), ClassWithId(kPlayerScriptClass));
  EXPECT_EQ(ArgumentTypes(Native(903))[0], ClassWithId(kUnitScriptClass));
  EXPECT_EQ(ArgumentTypes(Native(136))[0], ClassWithId(kScriptClass3));
}

TEST_F(ScriptLibrary, FunctionsAndEventsAreNumberedThroughTheClassTree) {
  // A declaration's number: the ancestors' declarations of its kind plus its list position.
  auto inherited = [](const CScriptType* t, bool events) {
    int n = 0;
    for (t = t->GetParent(); t; t = t->GetParent()) n += CountOf(events ? t->GetEvents() : t->GetFunctions());
    return n;
  };
  const CScriptType* object = ClassWithId(kMapObjectScriptClass)->GetParent();
  const CScriptType* player = ClassWithId(kPlayerScriptClass);
  const CScriptType* campaign = ClassWithId(kCampaignScriptClass);
  const CScriptType* mission = ClassWithId(kMissionScriptClass);
  const CScriptType* mapObject = ClassWithId(kMapObjectScriptClass);
  EXPECT_EQ(inherited(object, false), 2);
  EXPECT_EQ(CountOf(object->GetFunctions()), 86);
  EXPECT_EQ(inherited(player, false), 2);
  EXPECT_EQ(CountOf(player->GetFunctions()), 1);
  EXPECT_EQ(CountOf(campaign->GetFunctions()), 3);
  EXPECT_EQ(CountOf(mission->GetFunctions()), 8);
  EXPECT_EQ(inherited(mission, true), 0);
  EXPECT_EQ(CountOf(mapObject->GetEvents()), 3);
  EXPECT_EQ(CountOf(campaign->GetEvents()), 20);
  EXPECT_EQ(CountOf(mission->GetEvents()), 24);
  for (int id = 0; id < kRegisteredScriptClassCount; ++id) {
    if (id == kMapObjectScriptClass || id == kCampaignScriptClass || id == kMissionScriptClass) continue;
    // Expects null and not an empty list, because a list comes into being with its first
    // declaration.
    EXPECT_EQ(ClassWithId(id)->GetEvents(), nullptr) << id;
  }

  const CScriptType* intType = NativeRegistryHolders.intType.GetHeldObject();
  const CScriptType* voidType = Native(5)->GetResultType();
  struct Case {
    const CScriptType* owner;
    bool event;
    int number;
    std::vector<const CScriptType*> arguments;
    const CScriptType* result;
  } cases[] = {
      {Root(), false, 0, {}, intType},
      {Root(), false, 1, {}, intType},
      {object, false, 2, {}, intType},
      {object, false, 7, {intType, intType, intType}, intType},
      {object, false, 8, {mapObject}, intType},
      {object, false, 12, {intType, intType, intType}, intType},
      {object, false, 16, {intType}, intType},
      {object, false, 26, {}, intType},
      {object, false, 46, {mapObject}, intType},
      {object, false, 57, std::vector<const CScriptType*>(6, intType), intType},
      {object, false, 87, {}, intType},
      {mapObject, true, 1, {intType, mapObject}, intType},
      {mapObject, true, 2, {intType, intType}, intType},
      {player, false, 2, {}, intType},
      {campaign, false, 4, {intType}, intType},
      {campaign, true, 0, {intType}, voidType},
      {campaign, true, 3, {intType, intType, intType}, voidType},
      {campaign, true, 11, {}, voidType},
      {campaign, true, 12, {intType, intType, intType, intType}, intType},
      {mission, false, 3, {}, intType},
      {mission, false, 9, {intType}, intType},
      {mission, true, 7, {}, voidType},
      {mission, true, 8, {}, intType},
      {mission, true, 10, {intType, player}, intType},
      {mission, true, 12, {mapObject}, intType},
      {mission, true, 15, {intType}, intType},
      {mission, true, 23, {intType, intType, intType, intType}, intType},
  };
  for (const Case& c : cases) {
    const CScriptDescList* list = c.event ? c.owner->GetEvents() : c.owner->GetFunctions();
    // Turns the tree-wide number into a list position. Function 87 of the object, with 2
    // inherited, is position 85, the last of its 86.
    int position = c.number - inherited(c.owner, c.event);
    // A number below the inherited count gives a negative position, and a class may have no list
    // at all, so both are ruled out before GetAt().
    ASSERT_TRUE(list && position >= 0 && position < list->GetCount()) << c.number;
    const CScriptDescriptor* d = list->GetAt(position);
    EXPECT_EQ(ArgumentTypes(d), c.arguments) << c.number;
    EXPECT_EQ(d->GetResultType(), c.result) << c.number;
    // Declarations don't enter the native table, and -1 marks that.
    EXPECT_EQ(d->GetNativeNumber(), -1);
    EXPECT_EQ(d->IsStatic(), 0);
  }
}

// The first three rows are the type operations of the seven classes in the object tree. In each
// class they are the last three natives, such as 901, 902 and 903 for the unit. The casts bring
// routines of different signatures to the table's one pointer type for comparison.
TEST_F(ScriptLibrary, TheRuntimesNativesAreBoundAndTypeOperationsShareOneRoutineEach) {
  const CGrowableArray<NativeCallback>& table = GetNativeTable();
  struct Case {
    std::vector<int> numbers;
    NativeCallback routine;  // null: any one routine, shared
  } cases[] = {
      {{12, 103, 106, 109, 132, 135, 901}, reinterpret_cast<NativeCallback>(&SerializeRef)},
      {{13, 104, 107, 110, 133, 136, 902}, reinterpret_cast<NativeCallback>(&AddRef)},
      {{14, 105, 108, 111, 134, 137, 903}, reinterpret_cast<NativeCallback>(&Release)},
      {{2}, reinterpret_cast<NativeCallback>(&Random)},
      {{5}, reinterpret_cast<NativeCallback>(&SerializeInt)},
      {{7}, reinterpret_cast<NativeCallback>(&TraceInt)},
      {{9}, reinterpret_cast<NativeCallback>(&TraceString)},
      {{206}, reinterpret_cast<NativeCallback>(&SerializeObject)},
      {{8, 10, 11, 207, 208, 767, 807}, reinterpret_cast<NativeCallback>(&EmptyMethod)},
      {{6}, reinterpret_cast<NativeCallback>(&EmptyCallback)},
      {{3}, reinterpret_cast<NativeCallback>(&ReturnZero3)},
      {{4}, reinterpret_cast<NativeCallback>(&ReturnZero2)},
  };
  std::vector<NativeCallback> seen;
  for (const Case& c : cases) {
    NativeCallback routine = c.routine ? c.routine : table[c.numbers[0]];
    for (int n : c.numbers) EXPECT_EQ(table[n], routine) << n;
    // Different rows must have different addresses. A linker set to fold functions with identical
    // code could merge two of them and make this fail.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), routine), seen.end()) << c.numbers[0];
    seen.push_back(routine);
  }
  // Natives of one name that are not type operations keep routines of their own.
  EXPECT_NE(table[166], table[167]);
  EXPECT_NE(table[209], table[210]);
}

TEST_F(ScriptLibrary, PlaceholdersStandForTheNativesStillToBeBuilt) {
  int32_t count = CountPlaceholderNatives();
  std::printf("%d of the 904 natives are still placeholders\n", count);
  RecordProperty("placeholder_natives", count);
  // The ten empty natives are built; the count falls as the routines of the others are bound.
  EXPECT_EQ(count, 868);
}

TEST_F(ScriptLibrary, UnregisterBreaksTheCyclesAndLeavesTheTable) {
  // The contents are copied, since the comparison at the end needs the values from before the
  // teardown.
  std::vector<NativeCallback> before(GetNativeTable().GetData(), GetNativeTable().GetData() + 904);
  CScriptType* mission = ClassWithId(kMissionScriptClass);
  CScriptType* game = mission->GetParent();
  CScriptFunctionDesc* emptyMethod = Native(767);  // (mission): void
  CScriptType* voidType = emptyMethod->GetResultType();
  // These references keep the four objects alive through the teardown so that their state can be
  // read afterwards. The list's element type is spelled out because the pointers have different
  // static types.
  for (CRefCounted* held : std::initializer_list<CRefCounted*>{mission, game, emptyMethod, voidType})
    held->AddRef();

  UnregisterScriptLibrary();

  EXPECT_EQ(NativeRegistryHolders.classes.GetSize(), 0);
  // The array must give up its storage as well as its elements.
  EXPECT_EQ(NativeRegistryHolders.classes.GetData(), nullptr);
  for (CScriptType* t : {mission, game}) {
    EXPECT_EQ(t->GetNatives(), nullptr);
    EXPECT_EQ(t->GetEvents(), nullptr);
    EXPECT_EQ(t->GetFunctions(), nullptr);
    EXPECT_EQ(t->GetParent(), nullptr);
  }
  // The lists let go of their descriptors: only ours is left of native 767's.
  EXPECT_EQ(emptyMethod->GetRefCount(), 1);
  // Has to go before the type counts are checked: the descriptor itself holds a reference to
  // mission as its argument and to void as its result, which would leave both at 2.
  emptyMethod->Release();
  // Nothing but our references and the two holders are left to the types.
  EXPECT_EQ(mission->GetRefCount(), 1);
  EXPECT_EQ(game->GetRefCount(), 1);
  EXPECT_EQ(voidType->GetRefCount(), 1);
  // The holder's own reference is the one that remains, because unregistering doesn't empty the
  // int and string holders.
  EXPECT_EQ(NativeRegistryHolders.intType->GetRefCount(), 1);
  EXPECT_EQ(NativeRegistryHolders.stringType->GetRefCount(), 1);
  for (CRefCounted* held : std::initializer_list<CRefCounted*>{mission, game, voidType}) held->Release();

  // The comparison below reads 904 entries through a raw pointer, so a shorter table must stop the
  // test first.
  ASSERT_EQ(GetNativeTable().GetSize(), 904);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), GetNativeTable().GetData()));
  // A second teardown finds nothing to do.
  UnregisterScriptLibrary();
  EXPECT_EQ(GetNativeTable().GetSize(), 904);
}

// Types and descriptors are built by hand here, without the library. Only the native table is
// shared, and it is reset on both sides because constructing a native descriptor adds to it.
// Create functions return a type with one reference, which the test must release.
class ScriptTypes : public ::testing::Test {
 protected:
  void SetUp() override { ResetNativeTable(); }
  void TearDown() override { ResetNativeTable(); }
};

TEST_F(ScriptTypes, AddingADescriptorHandsItsReferenceToTheList) {
  CScriptType* intType = CScriptType::CreateBuiltin(kScriptKindInt);
  CScriptType* cls = CScriptType::CreateClass("", kScriptKindObject);
  EXPECT_EQ(cls->GetFunctions(), nullptr);
  CScriptType* one[] = {intType};
  auto* function = new CScriptFunctionDecl("", intType, one);
  auto* event = new CScriptEventDecl("", intType, {});
  auto* native = new CScriptFunctionDesc(reinterpret_cast<NativeCallback>(&EmptyMethod), 0, "", intType, one);
  // A reference is taken for each use, not for each descriptor: 1 of our own, 2 from the function
  // (argument and result), 1 from the event's result and 2 from the native make 6.
  EXPECT_EQ(intType->GetRefCount(), 1 + 2 + 1 + 2);

  // The calls chain because each returns the class. The count of 1 that new gave each descriptor
  // now belongs to the list, so the test must not release them.
  EXPECT_EQ(cls->AddFunction(function)->AddEvent(event)->AddMethod(native), cls);
  for (CScriptDescriptor* d : std::initializer_list<CScriptDescriptor*>{function, event, native})
    EXPECT_EQ(d->GetRefCount(), 1);
  EXPECT_EQ(CountOf(cls->GetFunctions()), 1);
  EXPECT_EQ(cls->GetEvents()->GetAt(0), event);
  EXPECT_EQ(native->GetNativeNumber(), 0);
  // Three descriptors were made but only the native one took a table entry.
  EXPECT_EQ(GetNativeTable().GetSize(), 1);
  EXPECT_EQ(GetNativeTable()[0], reinterpret_cast<NativeCallback>(&EmptyMethod));
  EXPECT_EQ(function->GetNativeNumber(), -1);

  // Drops the lists and with them the last reference to each descriptor, so function, event and
  // native dangle from here on. Their five references to int go too, from 6 back to 1.
  cls->Clear();
  EXPECT_EQ(intType->GetRefCount(), 1);
  cls->Release();
  intType->Release();
}

TEST_F(ScriptTypes, ArgumentTypesEndAtTheFirstNullAndANullResultRecordsNone) {
  CScriptType* intType = CScriptType::CreateBuiltin(kScriptKindInt);
  CScriptType* stringType = CScriptType::CreateBuiltin(kScriptKindString);
  CScriptType* withNull[] = {intType, nullptr, stringType};
  struct Case {
    CScriptType* result;
    int arguments;
  } cases[] = {{nullptr, 0}, {stringType, 1}};
  for (const Case& c : cases) {
    auto* decl = new CScriptFunctionDecl("", c.result, withNull);
    // A null routine is accepted and still takes up a table entry.
    auto* native = new CScriptFunctionDesc(nullptr, 1, "", c.result, withNull);
    for (CScriptDescriptor* d : std::initializer_list<CScriptDescriptor*>{decl, native}) {
      EXPECT_EQ(d->GetResultType(), c.result);
      EXPECT_EQ(d->GetArgumentTypes().GetSize(), c.arguments);
    }
    EXPECT_EQ(native->IsStatic(), 1);
    // Both descriptors hold one reference per recorded argument, so int stands at 1 in the first
    // case and at 1 + 2 * 1 = 3 in the second.
    EXPECT_EQ(intType->GetRefCount(), 1 + 2 * c.arguments);
    // Neither descriptor was added to a class, so the reference from new is still ours to release.
    decl->Release();
    native->Release();
    EXPECT_EQ(intType->GetRefCount(), 1);
  }
  // Each native still took its place in the table.
  EXPECT_EQ(GetNativeTable().GetSize(), 2);
  intType->Release();
  stringType->Release();
}

TEST_F(ScriptTypes, BuiltinArrayAndClassTypes) {
  CScriptType* intType = CScriptType::CreateBuiltin(kScriptKindInt);
  CScriptType* array = CScriptType::CreateArray(2, intType);
  EXPECT_EQ(array->GetKind(), kScriptKindArray);
  EXPECT_EQ(array->GetElementType(), intType);
  // The array holds its own reference to the element type, next to ours.
  EXPECT_EQ(intType->GetRefCount(), 2);
  EXPECT_EQ(array->GetClassId(), -1);
  EXPECT_EQ(array->GetValueSize(), 4);

  CScriptType* parentA = CScriptType::CreateClass("", kScriptKindObject);
  CScriptType* parentB = CScriptType::CreateClass("", kScriptKindObject);
  // Setting a second parent must release the first: parentA falls back to 1 while parentB rises to
  // 2. Null then detaches without a replacement.
  array->SetParent(parentA)->SetParent(parentB);
  EXPECT_EQ(parentA->GetRefCount(), 1);
  EXPECT_EQ(parentB->GetRefCount(), 2);
  array->SetParent(nullptr);
  EXPECT_EQ(parentB->GetRefCount(), 1);
  EXPECT_EQ(array->SetClassId(8)->GetClassId(), 8);

  array->Release();
  // Destroying the array gives back its reference to the element type.
  EXPECT_EQ(intType->GetRefCount(), 1);
  for (CScriptType* t : {intType, parentA, parentB}) t->Release();
}

TEST_F(ScriptTypes, ClearingAClassClearsItsAncestorsOnce) {
  CScriptType* intType = CScriptType::CreateBuiltin(kScriptKindInt);
  CScriptType* root = CScriptType::CreateClass("", kScriptKindObject);
  CScriptType* middle = CScriptType::CreateClass("", kScriptKindObject);
  CScriptType* left = CScriptType::CreateClass("", kScriptKindObject);
  CScriptType* right = CScriptType::CreateClass("", kScriptKindObject);
  middle->SetParent(root);
  left->SetParent(middle);
  right->SetParent(middle);
  // Each class's own descriptor refers back to the class: a cycle through its list.
  for (CScriptType* t : {root, middle, left, right}) {
    CScriptType* self[] = {t};
    // The class owns its list, the list the declaration, and the declaration refers to the class
    // as an argument. Releasing our reference alone would never bring the count to zero; Clear()
    // has to cut the loop.
    t->AddFunction(new CScriptFunctionDecl("", intType, self));
    // One reference is ours and one comes from the self argument, which makes 2 for left and
    // right. Root has middle as a child and stands at 3; middle has two children and stands at 4.
    EXPECT_EQ(t->GetRefCount(), 2 + (t == root || t == middle ? 1 : 0) + (t == middle ? 1 : 0));
  }
  // Clearing climbs from left through middle to root but doesn't reach the sibling, so right keeps
  // its function until its own Clear(), which then meets ancestors that are already empty.
  left->Clear();
  EXPECT_EQ(middle->GetParent(), nullptr);
  EXPECT_EQ(root->GetFunctions(), nullptr);
  EXPECT_EQ(right->GetFunctions()->GetCount(), 1);
  right->Clear();
  for (CScriptType* t : {root, middle, left, right}) {
    // Exactly 1 shows both that the cycles are cut and that the shared ancestors weren't released
    // twice.
    EXPECT_EQ(t->GetRefCount(), 1);
    t->Release();
  }
  EXPECT_EQ(intType->GetRefCount(), 1);
  intType->Release();
}

}  // namespace
