#include "core/lang/LanguageFileCache.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vexo {

namespace {

// The caches that live, the one made last at the end; one lock guards the
// list and every cache's files. A cache may end before one made after it
// (two application objects in one test), so each takes itself out of the
// list wherever it stands.
std::mutex g_lock;
std::vector<LanguageFileCache*>& Living() {
  static std::vector<LanguageFileCache*> living;
  return living;
}

}  // namespace

LanguageFileCache::LanguageFileCache() {
  const std::lock_guard<std::mutex> lock(g_lock);
  Living().push_back(this);
}

LanguageFileCache::~LanguageFileCache() {
  const std::lock_guard<std::mutex> lock(g_lock);
  std::vector<LanguageFileCache*>& living = Living();
  living.erase(std::remove(living.begin(), living.end(), this), living.end());
}

void LanguageFileCache::Forget() {
  const std::lock_guard<std::mutex> lock(g_lock);
  files_.clear();
}

std::optional<LanguageFileCache::Kept> LanguageFileCache::Find(const std::string& path, LanguageFileDecoder decoder) {
  const std::lock_guard<std::mutex> lock(g_lock);
  if (Living().empty()) return std::nullopt;
  const std::map<std::string, Entry>& files = Living().back()->files_;
  const auto found = files.find(path);
  // A text another decoder made is not this read's text.
  if (found == files.end() || found->second.decoder != decoder) return std::nullopt;
  return found->second.kept;
}

void LanguageFileCache::Keep(const std::string& path, LanguageFileDecoder decoder, bool read, const std::string& text) {
  const std::lock_guard<std::mutex> lock(g_lock);
  if (Living().empty()) return;
  Living().back()->files_.insert_or_assign(path, Entry{decoder, Kept{read, text}});
}

}  // namespace vexo
