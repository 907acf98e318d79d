#pragma once
// The QMA analyzers' place in the program (type codes "QMA26".."QMA29"): their
// descriptor, registered once at start-up. The family's windows join it as they
// are built.
namespace QMAFamily {
void Register();
}
