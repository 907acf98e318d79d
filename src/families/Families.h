#pragma once
// Every instrument family the program serves, registered once at start-up. A
// new family adds its folder and one line to RegisterAll; the rest of the
// program knows it through its descriptor (registry/FamilyDescriptor.h).
namespace Families {
void RegisterAll();
}
