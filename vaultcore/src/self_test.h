// A power-on self-test run by initApp: each construction once, round trip,
// on fixed inputs. Raises std::runtime_error when a primitive misbehaves.
#pragma once

namespace vc::self_test {

void run();

}  // namespace vc::self_test
