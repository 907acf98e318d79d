#pragma once
// The KV 676 pH controllers' place in the program (type code "KV676"): their
// descriptor, registered once at start-up. The family's windows join it as they
// are built.
namespace PH676Family {
void Register();
}
