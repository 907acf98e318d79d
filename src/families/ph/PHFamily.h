#pragma once
// The basic pH family's place in the program (type codes "ZI640", "ZO642",
// "UKV51"): its descriptor with its models, windows and openers, registered once
// at start-up.
namespace PHFamily {

void Register();

}  // namespace PHFamily
