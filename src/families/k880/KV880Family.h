#pragma once
// The KV 880 conductivity controllers' place in the program (type code
// "DO880"): their descriptor, registered once at start-up. The family's windows
// join it as they are built.
namespace KV880Family {
void Register();
}
