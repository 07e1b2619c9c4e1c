// Floats in the battle's texts: the general format with up to 7 significant digits.
#include "game/train/number_format.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormatTest, FloatsInTheGeneralFormat) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1000.0f, "1000"},
        {437.5f, "437.5"},
        {0.1f, "0.1"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-12.25f, "-12.25"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.0f / 3.0f, "0.3333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
}

}  // namespace
