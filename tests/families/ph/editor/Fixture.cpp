// The basic pH family's test fixture (engine against the simulator), shared
// with the settings editor's tests.
#include "../PHFixture.cpp"
