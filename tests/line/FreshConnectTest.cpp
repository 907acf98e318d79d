// The first thing a new user does with an instrument of each family: a fresh
// program folder, the site provisioned through -C with nothing known about the
// instrument, Connect All; the device is identified as the instrument says, its
// protocol settled, its window open, and it is polled within a round.
#include <gtest/gtest.h>

#include "FreshConnect.h"
#include "engine/EngineTypes.h"

using TestSupport::FreshConnect;

namespace {

class FreshConnectOf : public ::testing::TestWithParam<FreshConnect> {};

}  // namespace

TEST_P(FreshConnectOf, ConnectAllIdentifiesAndPollsANewDevice) { TestSupport::ExpectFreshConnect(GetParam()); }

INSTANTIATE_TEST_SUITE_P(EveryFamily, FreshConnectOf,
                         ::testing::Values(FreshConnect{"ph", 3, "ZO642", "223", CommProtocol::Native},
                                           FreshConnect{"orp", 2, "UM732", "323", CommProtocol::Native},
                                           FreshConnect{"ec", 4, "DA820", "223", CommProtocol::Native},
                                           FreshConnect{"k671", 5, "DI671", "224", CommProtocol::Native},
                                           FreshConnect{"k676", 7, "KV676", "0540", CommProtocol::Native},
                                           FreshConnect{"k880", 4, "DO880", "924", CommProtocol::Native},
                                           FreshConnect{"qma", 1, "QMA27", "01", CommProtocol::Modbus}),
                         [](const ::testing::TestParamInfo<FreshConnect>& info) { return info.param.simFamily; });
