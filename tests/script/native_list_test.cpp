// The declarative native list: count, order, classes, signatures, flags and the words each
// native takes, checked against numbers and ranges written out independently here.
#include "script/native_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Name(int n) { return std::string(kNativeList[n].GetName()); }

// The argument types of native n in order.
std::vector<ScriptTypeCode> Arguments(int n) {
  const CNativeEntry& entry = kNativeList[n];
  // Only the first argumentCount elements of the entry's array belong to the signature, so the
  // copy stops there.
  return {entry.arguments, entry.arguments + entry.argumentCount};
}

struct Range {
  int first, last;
};

bool InRanges(int n, std::initializer_list<Range> ranges) {
  for (Range r : ranges) {
    // Both ends belong to the range, so a single number is written with equal ends, as in {5, 5}.
    if (n >= r.first && n <= r.last) return true;
  }
  return false;
}

constexpr ScriptTypeCode I = kIntType;
constexpr ScriptTypeCode S = kStringType;

TEST(NativeList, ClassesHoldTheirRangesOfNumbers) {
  struct Case {
    ScriptTypeCode owner;
    int first, last;
  } cases[] = {
      {kRootType, 0, 10},        {kObjectClass, 11, 14},     {kMapObjectClass, 15, 105},
      {kClass5, 106, 108},       {kClass4, 109, 111},        {kWeaponCarrierClass, 112, 134},
      {kClass3, 135, 137},       {kGameClass, 138, 162},     {kPlayerClass, 163, 208},
      {kMissionClass, 209, 767}, {kCampaignClass, 768, 807}, {kUnitClass, 808, 903},
  };
  // The ranges follow each other without a gap or an overlap, so their lengths must add up to the
  // whole list: 11 + 4 + 91 + 3 + 3 + 23 + 3 + 25 + 46 + 559 + 40 + 96 = 904. Moving a native
  // between classes means changing two neighbouring ranges.
  int covered = 0;
  for (const Case& c : cases) {
    for (int n = c.first; n <= c.last; ++n) EXPECT_EQ(kNativeList[n].owner, c.owner) << n;
    covered += c.last - c.first + 1;
  }
  EXPECT_EQ(covered, 904);
  EXPECT_EQ(kNativeList.size(), 904u);
}

TEST(NativeList, StaticNativesTypeOperationsAndFlagBAreWhereTheClassesSay) {
  // Every number is visited, so a flag that is set outside the ranges below fails just as one that
  // is missing inside them.
  for (int n = 0; n < kNativeCount; ++n) {
    const CNativeEntry& entry = kNativeList[n];
    // Whole classes are static apart from single exceptions: 5 in the root class and 807 in the
    // campaign class are not, while 69 and 765 are static inside classes whose other natives need
    // a host.
    bool isStatic =
        (n <= 10 && n != 5) || n == 69 || (n >= 138 && n <= 162) || n == 765 || (n >= 768 && n <= 806);
    EXPECT_EQ(entry.IsStatic(), isStatic) << n << " " << entry.name;
    // Most of these ranges are the SerializeRef, AddRef and Release of one class, three numbers in
    // a row, such as 12 to 14 or 901 to 903.
    bool typeOperation = InRanges(
        n, {{5, 5}, {12, 14}, {103, 111}, {132, 137}, {206, 208}, {767, 767}, {807, 807}, {901, 903}});
    EXPECT_EQ(entry.IsTypeOperation(), typeOperation) << n << " " << entry.name;
    bool flagB = InRanges(n, {{38, 39},
                              {47, 53},
                              {67, 68},
                              {70, 79},
                              {89, 90},
                              {93, 93},
                              {95, 102},
                              {117, 120},
                              {146, 146},
                              {163, 205},
                              {808, 900}});
    EXPECT_EQ(entry.HasFlagB(), flagB) << n << " " << entry.name;
  }
}

TEST(NativeList, FirstLastAndSharedNamesSitAtTheirNumbers) {
  EXPECT_EQ(Name(0), "GetDistance");
  EXPECT_EQ(Arguments(0), std::vector<ScriptTypeCode>(4, I));
  EXPECT_EQ(kNativeList[0].result, kIntType);
  EXPECT_EQ(Name(903), "Release");
  EXPECT_EQ(kNativeList[903].owner, kUnitClass);
  EXPECT_EQ(Arguments(903), std::vector<ScriptTypeCode>{kUnitClass});

  struct Case {
    const char* name;
    std::vector<int> numbers;
  } cases[] = {
      {"SerializeRef", {12, 103, 106, 109, 132, 135, 901}},
      {"AddRef", {13, 104, 107, 110, 133, 136, 902}},
      {"Release", {14, 105, 108, 111, 134, 137, 903}},
      {"EmptyMethod", {8, 10, 11, 207, 208, 767, 807}},
  };
  // The whole list is searched in rising order, so a name that turns up at one extra number fails
  // too, and the expected numbers must be written in rising order.
  for (const Case& c : cases) {
    std::vector<int> found;
    for (int n = 0; n < kNativeCount; ++n) {
      if (Name(n) == c.name) found.push_back(n);
    }
    EXPECT_EQ(found, c.numbers) << c.name;
  }
  // Each type operation names its own class, but the object class's add and release the map
  // object class.
  EXPECT_EQ(Arguments(12), std::vector<ScriptTypeCode>{kObjectClass});
  EXPECT_EQ(Arguments(13), std::vector<ScriptTypeCode>{kMapObjectClass});
  EXPECT_EQ(Arguments(5), std::vector<ScriptTypeCode>{kIntType});
  EXPECT_EQ(Arguments(767), std::vector<ScriptTypeCode>{kMissionClass});
}

TEST(NativeList, WordsAreTheHostAndTheArgumentsOrOneForATypeOperation) {
  struct Case {
    int native, words;
  };
  // clang-format off
  const Case cases[] = {
      // Static: the declared arguments.
      {0, 4}, {1, 0}, {155, 10}, {765, 2}, {805, 14},
      // The host, then the declared arguments.
      {11, 1}, {17, 1}, {36, 2}, {126, 4}, {164, 15}, {766, 1},
      // Type operations and the empty natives.
      {5, 1}, {12, 1}, {206, 1}, {207, 1}, {767, 1}, {807, 1}, {901, 1}, {902, 1}, {903, 1},
      {6, 0}, {8, 1}, {10, 1},
      // No such native.
      {-1, -1}, {904, -1},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(GetNativeWords(c.native), c.words) << c.native;
}

TEST(NativeList, RangesCountTheirNamesDown) {
  struct Case {
    int native;
    const char* name;
    int arguments;
  } cases[] = {
      {54, "StartMoveCommand11", 1},      {55, "StartMoveCommand13", 0},
      {56, "StartMoveCommand12", 0},      {57, "StartMoveCommand10WithValue", 4},
      {58, "StartMoveCommand10", 3},      {66, "StartMoveCommand2", 3},
      {809, "CommandUserArea9", 6},       {818, "CommandUserArea0", 6},
      {819, "CommandUserDoubleLine9", 6}, {838, "CommandUserLine0", 6},
      {839, "CommandUserPoint9", 3},      {849, "CommandUserObject9", 1},
      {858, "CommandUserObject0", 1},     {859, "CommandUserNoParam9", 0},
      {868, "CommandUserNoParam0", 0},    {869, "CommandPatrol", 3},
  };
  // The digit in the name falls as the number rises: CommandUserArea9 is 809 and CommandUserArea0
  // is 818, so the digit is 818 - n. Numbers 54 to 57 sit outside such a countdown and are
  // therefore listed one by one.
  for (const Case& c : cases) {
    EXPECT_EQ(Name(c.native), c.name) << c.native;
    EXPECT_EQ(kNativeList[c.native].argumentCount, c.arguments) << c.native;
  }
  // The table compares only the argument count, so the type of the one argument is checked here.
  EXPECT_EQ(Arguments(849), std::vector<ScriptTypeCode>{kUnitClass});
}

TEST(NativeList, FormattedTextFamiliesAreNumberedByTheirArgumentPattern) {
  struct Family {
    int first;
    const char* name;
    std::vector<ScriptTypeCode> fixed;
  } families[] = {
      {209, "SetConsoleTextCol2", {I, I, S}},
      {335, "SetConsoleText2", {I, S}},
      {461, "AddBriefing2", {S}},
      {587, "RegisterGoal2", {I, S}},
  };
  // Every pattern of 1 to 6 extra ints and strings, at first + 127 - 2^n - pattern.
  for (const Family& f : families) {
    // A family fills 126 numbers, with the longest patterns first. Six extras take first to first
    // + 63, five take the next 32, and so on down to one extra at first + 124 (a string) and first
    // + 125 (an int). The families therefore start 126 apart: 209, 335, 461, 587.
    for (int extra = 1; extra <= 6; ++extra) {
      for (int pattern = 0; pattern < (1 << extra); ++pattern) {
        // Within one length the numbers fall as the pattern rises, so all strings come first and
        // all ints last. For SetConsoleText2 with int, string, string the pattern is binary 011,
        // or 3, and 335 + 127 - 8 - 3 = 451.
        int n = f.first + 127 - (1 << extra) - pattern;
        std::vector<ScriptTypeCode> expected = f.fixed;
        // The highest bit stands for the first extra argument and a set bit means a string.
        // Pattern 3 of three extras reads 0, 1, 1 and gives int, string, string after the fixed
        // arguments.
        for (int k = 0; k < extra; ++k) expected.push_back((pattern >> (extra - 1 - k)) & 1 ? S : I);
        EXPECT_EQ(Name(n), f.name) << n;
        EXPECT_EQ(Arguments(n), expected) << n;
        EXPECT_EQ(kNativeList[n].result, kVoidType) << n;
        EXPECT_EQ(kNativeList[n].flags, 0) << n;
      }
    }
  }
  struct Case {
    int native;
    std::vector<ScriptTypeCode> arguments;
  } cases[] = {
      {451, {I, S, I, S, S}},              // SetConsoleText2 with (int, string, string)
      {209, {I, I, S, S, S, S, S, S, S}},  // six strings
      {210, {I, I, S, S, S, S, S, S, I}},  // the last of six an int
      {272, {I, I, S, I, I, I, I, I, I}},  // six ints
      {333, {I, I, S, S}},                 // one string
      {334, {I, I, S, I}},                 // one int
      {586, {S, I}},                       // AddBriefing2 (string, int)
      {712, {I, S, I}},                    // RegisterGoal2 (int, string, int)
  };
  // These signatures are written out by hand, so they also hold the formula above to account: an
  // error shared by the formula and the list would show here.
  for (const Case& c : cases) EXPECT_EQ(Arguments(c.native), c.arguments) << c.native;
  // The last family ends at 587 + 125 = 712, so the next number must already be a different
  // native.
  EXPECT_EQ(Name(713), "IsPlayerActive");
}

TEST(NativeList, SignaturesOfNativesWithObjectsAndMixedArguments) {
  struct Case {
    int native;
    const char* name;
    std::vector<ScriptTypeCode> arguments;
    ScriptTypeCode result;
  } cases[] = {
      {3, "ReturnZero3", {I, kIntArrayType, I}, kVoidType},
      {4, "ReturnZero2", {kIntArrayType, I}, kIntType},
      {15, "GetNextNearBuilding", {I}, kMapObjectClass},
      {67, "GetUnitName", {}, kStringType},
      {116, "GetWeaponHeadingToObject", {I, kMapObjectClass}, kIntType},
      {126, "SetWeaponTarget", {I, kMapObjectClass, I}, kVoidType},
      {138, "ShowTextScreen", {S, S, I}, kVoidType},
      {164, "CreateUnit", {I, I, I, S, S, S, S, S, S, S, S, S, S, I}, kUnitClass},
      {195, "SaveUnit", {I, kUnitClass}, kIntType},
      {205, "SetEnemy", {kPlayerClass}, kVoidType},
      {714, "SetCounterIcon", {S, I, I, I, I}, kVoidType},
      {729, "CreatePassive", {I, I, I, I, S}, kUnitClass},
      {761, "GetPlayer", {I}, kPlayerClass},
      {780, "CreatePlayer", {I, I, I, S}, kVoidType},
      {805, "AddMission", {I, S, S, S, I, I, I, I, I, I, I, I, I, I}, kVoidType},
      {888, "Repaint", {kPlayerClass}, kVoidType},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Name(c.native), c.name) << c.native;
    // Only declared arguments are compared. The host of a method is not among them, which is why
    // GetUnitName has an empty list.
    EXPECT_EQ(Arguments(c.native), c.arguments) << c.native;
    EXPECT_EQ(kNativeList[c.native].result, c.result) << c.native;
  }
}

TEST(NativeList, EachClassDeclaresItsFunctionsAndEventsOnce) {
  struct Case {
    ScriptTypeCode owner;
    DeclarationKind kind;
    int first, last;
  } cases[] = {
      {kRootType, kFunctionDecl, 0, 1},      {kObjectClass, kFunctionDecl, 2, 87},
      {kMapObjectClass, kEventDecl, 0, 2},   {kPlayerClass, kFunctionDecl, 2, 2},
      {kCampaignClass, kFunctionDecl, 2, 4}, {kCampaignClass, kEventDecl, 0, 19},
      {kMissionClass, kFunctionDecl, 2, 9},  {kMissionClass, kEventDecl, 0, 23},
  };
  // The ranges add up to 2 + 86 + 3 + 1 + 3 + 20 + 8 + 24 = 147, which has to equal
  // kDeclarationCount.
  int total = 0;
  for (const Case& c : cases) {
    // Looking one number before and one after each range pins its ends. For ranges that start at 0
    // this asks for -1, which must also give null.
    EXPECT_EQ(FindDeclaration(c.owner, c.kind, c.first - 1), nullptr) << c.owner;
    EXPECT_EQ(FindDeclaration(c.owner, c.kind, c.last + 1), nullptr) << c.owner;
    for (int n = c.first; n <= c.last; ++n) EXPECT_NE(FindDeclaration(c.owner, c.kind, n), nullptr) << n;
    total += c.last - c.first + 1;
  }
  EXPECT_EQ(total, kDeclarationCount);
  // Neither class appears in the table above with that kind, so a lookup by a number other classes
  // do use must still find nothing.
  EXPECT_EQ(FindDeclaration(kUnitClass, kFunctionDecl, 2), nullptr);
  EXPECT_EQ(FindDeclaration(kGameClass, kEventDecl, 0), nullptr);
}

}  // namespace
