// The extended reals on integers: the same results as the long double of a processor whose long
// double is the extended type, and the same on every other platform.
#include "graphics/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "graphics/figures.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::GraphicsMachine;

// Radii and aspects whose product the extended type rounds to exactly a half, which then goes
// to the even neighbour: a wider type sees the product above or below the half and rounds it
// the other way. Found by a search among the radii near (k + 1/2) / aspect.
TEST(Extended, ProductsNearAHalfRoundAsTheExtendedTypeRoundsThem) {
  const struct {
    double radius;
    float aspect;
    int rounded;  // the extended product rounded; the exact product gives the other neighbour
  } cases[] = {
      {0x1.77f99a2ffd70ep+11, 0.8333333F, 2506},  // exactly 2506.5 + 1.2e-14
      {0x1.9c0333d80147fp+12, 0.8333333F, 5494},  // exactly 5493.5 - 3.5e-14
      {0x1.2c00007800003p+6, 0.8333333F, 62},     // below 62.5: both ways give 62
  };
  for (const auto& c : cases) {
    GraphicsMachine t;
    const Extended product = Extended::from_double(c.radius) * Extended::from_double(c.aspect);
    EXPECT_EQ(round_coordinate(t.m, product), c.rounded) << std::hexfloat << c.radius;
    EXPECT_FALSE(t.m.errors.pending_fault);
  }
}

TEST(Extended, ValuesThatAreNoNumberOrBeyondTheRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const Extended zero = Extended::from_int(0);
  const Extended one = Extended::from_int(1);
  EXPECT_TRUE((Extended::from_double(inf) * zero).is_nan());
  EXPECT_TRUE((Extended::from_double(inf) - Extended::from_double(inf)).is_nan());
  EXPECT_TRUE((zero / zero).is_nan());
  EXPECT_EQ((one / zero).to_float(), std::numeric_limits<float>::infinity());
  EXPECT_EQ((-one / zero).to_float(), -std::numeric_limits<float>::infinity());
  EXPECT_EQ((one / Extended::from_double(inf)).to_float(), 0.0F);
  EXPECT_FALSE(Extended::from_double(std::nan("")) == Extended::from_double(std::nan("")));
  EXPECT_TRUE(Extended::from_double(-0.0) == zero);
  EXPECT_FALSE(Extended::from_double(-0.0) < zero);

  // A radius of 1e300 by an aspect of 1e-30: far beyond a double, not beyond the extended type,
  // and beyond the 16-bit range either way.
  const struct {
    Extended value;
    int rounded;
  } cases[] = {
      {Extended::from_double(1e300) / Extended::from_double(1e-30), 32767},
      {Extended::from_double(-1e300) * Extended::from_double(1e300), -32768},
      {Extended::from_double(std::nan("")), -32768},
      {Extended::from_double(inf), 32767},
      {Extended::from_double(32767.5), 32767},
      {Extended::from_double(-32768.5000001), -32768},
  };
  for (const auto& c : cases) {
    GraphicsMachine t;
    EXPECT_EQ(round_coordinate(t.m, c.value), c.rounded);
    EXPECT_EQ(t.m.errors.pending_fault, error::overflow);
  }
  GraphicsMachine t;
  EXPECT_EQ(round_coordinate(t.m, Extended::from_double(-32768.5)), -32768);
  EXPECT_FALSE(t.m.errors.pending_fault);
}

TEST(Extended, FloatsAreRoundedToNearestTiesToEvenDownToTheLeastOne) {
  const float least = std::numeric_limits<float>::denorm_min();
  const struct {
    double value;
    float rounded;
  } cases[] = {
      {1.0 + 0x1p-24, 1.0F},  // a tie: to the even 1
      {1.0 + 0x1p-24 + 0x1p-52, 1.0F + 0x1p-23F},
      {1.0 + 3 * 0x1p-24, 1.0F + 0x1p-22F},  // a tie: to the even neighbour above
      {0x1p-150, 0.0F},                      // half the least float: to the even 0
      {0x1.8p-150, least},
      {0x1.8p-149, 2 * least},  // a tie between 1 and 2 of the least: to 2
      {-0x1.fffffffp+127, -std::numeric_limits<float>::infinity()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extended::from_double(c.value).to_float(), c.rounded) << std::hexfloat << c.value;
  }
}

// Results whose rounding takes more than the nearest bits: a rounding up that carries out of
// the top of the mantissa, to the next power of two, and a borrow from the part that fell out
// below the guard bits of a difference, which leaves it just under a half. Both come out as 1,
// as the co-processor gives them (and the extended long double, where this platform has it).
TEST(Extended, ARoundingThatCarriesAndADifferenceThatBorrows) {
  const Extended one = Extended::from_int(1), seven = Extended::from_int(7);
  const auto power = [](int exponent) { return Extended::from_parts(false, 1, exponent); };
  volatile long double seven_l = 7, tiny_l = 0x1p-127L;  // computed when the test runs
  const struct {
    const char* name;
    Extended got;
    long double on_long_double;
  } cases[] = {
      {"(1/7)*7", (one / seven) * seven, (1 / seven_l) * seven_l},
      {"(1 + 2^-63) - (2^-64 + 2^-127)", (one + power(-63)) - (power(-64) + power(-127)),
       (1 + 0x1p-63L) - (0x1p-64L + tiny_l)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.got == one) << c.name << ": " << std::hexfloat << c.got.to_long_double();
    if (LDBL_MANT_DIG == 64) {
      EXPECT_EQ(c.on_long_double, 1.0L) << c.name;
    }
  }
}

// Each operation on random values of every kind the core gives it (doubles, floats and whole
// numbers of every size, and results of earlier operations with all 64 bits in use), against
// the long double of the extended type itself.
TEST(Extended, AgreesWithTheExtendedLongDouble) {
  if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "long double is not the extended type here";
  std::mt19937_64 random(1987);
  std::uniform_int_distribution<int> exponent(-70, 70);
  std::vector<long double> values;
  for (int i = 0; i < 3000; ++i) {
    const double mantissa = static_cast<double>(random() >> 11) * 0x1p-53;
    values.push_back(std::ldexp(random() & 1 ? mantissa : -mantissa, exponent(random)));
    values.push_back(static_cast<float>(values.back()));
    values.push_back(static_cast<long double>(static_cast<std::int16_t>(random())));
  }
  const auto bits = [](long double v) {
    std::uint64_t out[2] = {};
    std::memcpy(out, &v, 10);
    return std::pair{out[0], out[1]};
  };
  std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const long double a = values[pick(random)];
    const long double b = values[pick(random)];
    const Extended ea = Extended::from_long_double(a);
    const Extended eb = Extended::from_long_double(b);
    const struct {
      const char* op;
      long double want;
      Extended got;
    } results[] = {
        {"+", a + b, ea + eb}, {"-", a - b, ea - eb}, {"*", a * b, ea * eb}, {"/", a / b, ea / eb}};
    for (const auto& r : results) {
      if (bits(r.got.to_long_double()) != bits(r.want)) {
        FAIL() << std::hexfloat << a << " " << r.op << " " << b << ": " << r.want << ", not "
               << r.got.to_long_double();
      }
      ASSERT_EQ(r.got.to_float(), static_cast<float>(r.want)) << std::hexfloat << r.want;
      if (std::fabs(r.want) < 0x1p62L) {
        ASSERT_EQ(r.got.round_half_even(), static_cast<std::int64_t>(std::nearbyint(r.want)))
            << std::hexfloat << r.want;
      }
      ASSERT_EQ(ea < eb, a < b);
      ASSERT_EQ(ea == eb, a == b);
      ++checked;
    }
    // Results with all their bits go back into the pool now and then.
    if (i % 16 == 0) values[pick(random)] = results[i % 4].want;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace toerma
