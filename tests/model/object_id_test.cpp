/*
 * Checks that object IDs are made from the clock time and strictly increase. A generator takes the
 * bit pattern of the time and, when that is not larger than its last ID, gives the last ID plus
 * one. ScopedClock puts a fixed time in place for each test that generates IDs.
 */
#include "model/object_id.h"

#include <gtest/gtest.h>

#include "platform/core/clock.h"

namespace kd {
namespace {

TEST(ObjectId, IsTheBitPatternOfTheClockTime) {
  FakeClock clock(45000.5);
  ScopedClock scoped(clock);
  ObjectIdGenerator generator;
  EXPECT_EQ(generator.next(), 0x40E5F91000000000ULL);
}

TEST(ObjectId, CallsInOneTickDifferByOne) {
  FakeClock clock(45000.5);
  ScopedClock scoped(clock);
  ObjectIdGenerator generator;
  const ObjectId first = generator.next();
  EXPECT_EQ(generator.next(), first + 1);
  EXPECT_EQ(generator.next(), first + 2);
}

TEST(ObjectId, ClockSetBackStillGivesALargerId) {
  FakeClock clock(45000.5);
  ScopedClock scoped(clock);
  ObjectIdGenerator generator;
  const ObjectId first = generator.next();
  clock.set(44000.0);
  // The earlier time has a smaller bit pattern, so the generator counts on from its last ID.
  EXPECT_EQ(generator.next(), first + 1);
  clock.set(46000.0);
  EXPECT_GT(generator.next(), first + 1);
}

TEST(ObjectId, RunWideGeneratorNeverGoesBack) {
  FakeClock clock(1.0);
  ScopedClock scoped(clock);
  // This generator is shared by the whole run, so only the order of its IDs can be checked.
  const ObjectId first = NewObjectId();
  const ObjectId second = NewObjectId();
  EXPECT_GT(second, first);
  EXPECT_EQ(processObjectIds().last(), second);
}

TEST(ObjectId, HalvesAreStoredLowFirst) {
  const ObjectId id = makeObjectId(0x11223344u, 0x55667788u);
  EXPECT_EQ(id, 0x5566778811223344ULL);
  EXPECT_EQ(lowHalf(id), 0x11223344u);
  EXPECT_EQ(highHalf(id), 0x55667788u);
}

}  // namespace
}  // namespace kd
