#pragma once
// The KV 671 pH/ORP controllers' place in the program (type codes "DI671" and
// "FKV55"): their descriptor, registered once at start-up. The family's windows
// join it as they are built.
namespace PH671Family {
void Register();
}
