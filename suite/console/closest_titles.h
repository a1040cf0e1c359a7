// The product titles nearest to one that matched none, for a message that
// suggests what the user may have meant.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win16types.h"

// Up to `count` titles of the store's products, nearest first: titles that
// hold the text (letter case aside) before the others, then by how many
// letters differ. Empty when the store holds no product or fails.
std::vector<std::string> ClosestProductTitles(HANDLE comm, const std::string& text,
                                              std::size_t count = 3);

// The number of single-letter edits between two texts, letter case aside.
std::size_t EditDistance(const std::string& a, const std::string& b);
