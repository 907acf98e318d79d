#pragma once
// The conductivity and TDS controllers' place in the program (type codes
// "ZI810", "DA820", "VI815", "UE53_", "UE54_"): their descriptor, registered
// once at start-up.
namespace ECFamily {
void Register();
}
