#pragma once
// Every instrument family the program serves, registered once at start-up.
namespace Families {
void RegisterAll();
}
