#pragma once
// The version of one of the maker's native extensions, as its wrappers report it. The
// version is read from the descriptor that an extension is packaged with; no extension
// of this runtime is installed from a package, on the desktop or on a simulated phone,
// so the read always fails.
#include <string>

namespace quorvane {

// Writes "<prefix><ERROR> getExtensionVersion() @ Error: ..." and the stack trace to the
// debug console, and answers "ERROR". `prefix` is the wrapper's own, such as "[Max] ".
std::string extensionVersion(const std::string& prefix, const std::string& extensionId);

}  // namespace quorvane
