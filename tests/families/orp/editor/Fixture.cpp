// The ORP family's test fixture (engine against the simulator), shared with the
// settings editor's tests.
#include "../MVFixture.cpp"
