// The remembered downcast agrees with dynamic_cast whatever order the types come in.
#include "core/remembered_cast.h"

#include <gtest/gtest.h>

namespace {

struct Root {
  virtual ~Root() = default;
};
struct Middle : Root {
  int middleValue = 7;
};
struct Leaf : Middle {};
struct Other : Root {};
struct Mixin {
  virtual ~Mixin() = default;
  int mixinValue = 3;
};
struct Both : Mixin, Middle {};

TEST(RememberedCastTest, AgreesWithDynamicCastOverMixedRuns) {
  Leaf leaf;
  Other other;
  Middle middle;
  Both both;
  Root* sequence[] = {&leaf, &leaf, &other, &leaf, &middle, &other, &both, &other, &both, &leaf, nullptr};
  for (Root* object : sequence) {
    Middle* cast = RememberedCast<Middle>(object);
    EXPECT_EQ(cast, dynamic_cast<Middle*>(object));
    if (cast) EXPECT_EQ(cast->middleValue, 7);
  }
}

TEST(RememberedCastTest, NullAndFailedCastsLeaveNothingRemembered) {
  Other other;
  Leaf leaf;
  EXPECT_EQ(RememberedCast<Leaf>(static_cast<Root*>(nullptr)), nullptr);
  EXPECT_EQ(RememberedCast<Leaf>(static_cast<Root*>(&other)), nullptr);
  EXPECT_EQ(RememberedCast<Leaf>(static_cast<Root*>(&other)), nullptr);
  EXPECT_EQ(RememberedCast<Leaf>(static_cast<Root*>(&leaf)), &leaf);
  EXPECT_EQ(RememberedCast<Leaf>(static_cast<Root*>(&other)), nullptr);
}

}  // namespace
