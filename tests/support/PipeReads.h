#pragma once

// Reads of a name under which a pipe stands that nobody writes to: the open
// of such a pipe for reading waits until a writer comes, which for a file
// the user named means for ever.
#include <filesystem>
#include <functional>

namespace testing_support {

// Runs `read`, a read of `path`, on this thread and tells whether it
// returned by itself. One that waits on the pipe would wait for ever: after
// a bound far beyond any read's time a helper thread opens the pipe for
// reading and writing, which ends every wait in an open of it, and holds it
// open until `read` returns; the read is then reported as one that waited.
bool ReturnsWithoutAWriter(const std::filesystem::path& path, const std::function<void()>& read);

}  // namespace testing_support
