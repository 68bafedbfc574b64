/*
 * Turns one column of kBrandForms into a visiting order, dropping entries whose place is 0.
 */
#include "app/BrandForms.h"

#include <algorithm>

namespace vexo {

std::vector<BrandForm> FormWalkOrder(FormWalk walk) {
  const auto column = static_cast<std::size_t>(walk);
  std::vector<const BrandFormEntry*> entries;
  for (const BrandFormEntry& entry : kBrandForms) {
    if (entry.place[column] != 0) entries.push_back(&entry);
  }
  // std::sort is not stable, so the order is fixed only because nonzero places within a column are
  // distinct.
  std::sort(entries.begin(), entries.end(),
            [column](const BrandFormEntry* a, const BrandFormEntry* b) { return a->place[column] < b->place[column]; });
  std::vector<BrandForm> order;
  for (const BrandFormEntry* entry : entries) order.push_back(entry->form);
  return order;
}

}  // namespace vexo
