#pragma once

// What replacing a whole file does to the rest of the folders it touches:
// which leftovers of other writers it removes, and where a symbolic link
// under the target's name leads the new content.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A test's writer: saves `content` as the whole file `path`, expecting it
// to succeed.
using WholeFileSave =
    std::function<void(const std::filesystem::path& path, const std::vector<std::uint8_t>& content)>;

// Every entry under `folder`, its sub-folders' included, by its path from
// `folder`, with what it is: a file with its owner and content, a folder,
// a link with the text it holds, or another kind. Links are not followed.
std::map<std::string, std::string> DescribeFolder(const std::filesystem::path& folder);

// The names of the temporary files a writer killed midway leaves in
// `folder`: a child process starts `count` replacements there with named
// temporary files, writes into each and is killed.
std::vector<std::string> LeftoversOfAKilledWriter(const std::filesystem::path& folder, std::size_t count);

// Saves "car.ust" through `save` into a folder holding, beside a leftover
// of a writer killed midway, files that are not such leftovers: other
// programs' temporary files, a leftover's name that is a folder, a pipe or
// a link, or not hidden, one made by another user (where the test runs as
// root), one of a writer still at work. Checks that the killed writer's leftover went
// and everything else is as it was.
void ExpectOnlyOwnLeftoversRemoved(const WholeFileSave& save);

// A test's writer that may be refused: saves `content` as the whole file
// `path`; true when the writer says it did.
using WholeFileAttempt =
    std::function<bool(const std::filesystem::path& path, const std::vector<std::uint8_t>& content)>;

// Saves through symbolic links of this user, of another user and of their
// folder's owner, in shared folders (sticky and writable by everybody, as
// /tmp is) and in others, each onto another user's file, and checks that a
// link is followed only where the system's rule for shared folders lets it
// be: a refused save says so and leaves every folder, the linked file's
// bytes included, as it was. Makes links of other users: the test runs as
// root.
void ExpectLinksFollowedOnlyWhereTheSystemWould(const WholeFileAttempt& save);

// Saves through symbolic links (relative, absolute, into other folders, a
// chain of them, one naming a file not there yet, one through a linked
// folder) and checks that the file the link names holds the new content
// while every link is kept as it was and nothing else is left in the
// folders.
void ExpectSavesThroughLinksReachTheLinkedFile(const WholeFileSave& save);

}  // namespace testing_support
