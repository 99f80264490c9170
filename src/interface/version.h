// The version of the preprocessor, from the generated version header.
#pragma once
#include "vrkpp/vrkpp_version.h"

inline constexpr int kVersionMajor = VRKPP_VERSION_MAJOR;
inline constexpr int kVersionMinor = VRKPP_VERSION_MINOR;
inline constexpr int kVersionBuild = VRKPP_VERSION_BUILD;
inline constexpr unsigned kVersionWord =
    (static_cast<unsigned>(kVersionMajor) << 24) | (static_cast<unsigned>(kVersionMinor) << 16) |
    static_cast<unsigned>(kVersionBuild);
// Hosts test this number; a change of the project version must be meant.
static_assert(kVersionWord == 0x015A014Bu);
