#pragma once
// The ORP controllers' place in the program (type codes "UM730", "UM732",
// "UKV52"): their descriptor, registered once at start-up.
namespace MVFamily {
void Register();
}
