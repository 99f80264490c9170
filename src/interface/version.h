// The version of the preprocessor: 1.90 build 331.
#pragma once

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 90;
inline constexpr int kVersionBuild = 331;
inline constexpr unsigned kVersionWord =
    (static_cast<unsigned>(kVersionMajor) << 24) | (static_cast<unsigned>(kVersionMinor) << 16) |
    static_cast<unsigned>(kVersionBuild);
static_assert(kVersionWord == 0x015A014Bu);
