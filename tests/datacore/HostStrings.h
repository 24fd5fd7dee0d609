#pragma once
// The host's string table that the data core loads its names and formats
// from, as the tests' host gives it: every text distinct, and the value field
// format a tab and a number that reads back to the same double. The element
// load and store messages (11614, 11615) are left to the element tests.
#include "platform/mfc/Resource.h"

namespace vqtest {

inline vq::ResourceTable hostStringTable()
{
    return {"data core test host",
            {
                {11601, "ETA_MATRIX"},
                {11602, "MODAL_DENSITY"},
                {11603, "CLF_DLF_MATRIX"},
                {11604, "HOST_11604"},
                {11605, "HOST_11605"},
                {11606, "HOST_11606"},
                {11607, "HOST_11607"},
                {11608, "CLF[%s->%s]"},
                {11609, "IDLF[%s]"},
                {11610, "TDLF[%s]"},
                {11611, "HOST_11611"},
                {11612, "HOST_11612"},
                {11613, "WAVE_NUMBER"},
                {11616, "\t%.17g"},
                {11805, "OCTAVE_FREQUENCY_DOMAIN"},
                {11806, "THIRD_OCTAVE_FREQUENCY_DOMAIN"},
                {11807, "HOST_11807"},
                {11808, "USER_DEFINED_FREQUENCY_DOMAIN"},
            }};
}

// Registers the table for the lifetime of a test fixture.
struct HostStrings {
    vq::ScopedResources strings{vq::ResourceOwner::Host, hostStringTable()};
};

} // namespace vqtest
