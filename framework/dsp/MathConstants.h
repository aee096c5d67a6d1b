#pragma once

namespace VNT::DSP
{
constexpr double pi = 3.141592653589793;
} // namespace VNT::DSP
