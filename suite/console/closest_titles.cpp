/*
 * Ranks product titles by closeness to a text in one cursor pass over the store, keeping just the
 * best few as it goes. EditDistance gives the number titles are ordered by, after a test for
 * titles that contain the text. Both compare lower-cased copies, so the titles returned keep their
 * stored spelling.
 */
#include "suite/console/closest_titles.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "inventory/store/cursor.h"
#include "inventory/store/fieldtext.h"

namespace {

constexpr unsigned short kTitleKey = 1;

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        // Plain char may be negative for bytes above 127, and tolower is undefined for such
        // values, hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

}  // namespace

std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::string x = Lower(a);
    std::string y = Lower(b);
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) {
        row[j] = j;
    }
    // One row of the distance table is overwritten for each letter of x; `diagonal` saves the
    // value just replaced. "ab" against "b" takes the row from {0,1} to {1,1} to {2,1}, so the
    // distance is 1.
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] != y[j - 1])});
            diagonal = above;
        }
    }
    return row[y.size()];
}

std::vector<std::string> ClosestProductTitles(HANDLE comm, const std::string& text,
                                              std::size_t count) {
    // (does not hold the text, distance, title): the smallest come first.
    using Candidate = std::tuple<bool, std::size_t, std::string>;
    std::vector<Candidate> nearest;
    std::string wanted = Lower(text);
    PROD_CURSOR products(comm, kTitleKey);
    for (WORD s = products.Call(KV_GETFIRST); s == KV_OK; s = products.Call(KV_GETNEXT)) {
        std::string title(FIELDTEXT(products.Rec().TITLE));
        bool holds = !wanted.empty() && Lower(title).find(wanted) != std::string::npos;
        // False sorts before true, so containing titles lead: for "paint", "Paint Shop" at
        // distance 5 comes ahead of "Point" at 1. Equal distances fall back to title order.
        nearest.emplace_back(!holds, EditDistance(title, text), std::move(title));
        std::sort(nearest.begin(), nearest.end());
        if (nearest.size() > count) {
            nearest.pop_back();
        }
    }
    std::vector<std::string> titles;
    for (auto& candidate : nearest) {
        titles.push_back(std::move(std::get<2>(candidate)));
    }
    return titles;
}
