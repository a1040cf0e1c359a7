// Who has what, asked of the store's readable views in plain SQL, as the
// README shows it to administrators: each product with every workstation
// that holds one of its files, one row per pair, on both engines. The join
// from a link to the instances of its file goes through the key bytes both
// views show, so it is an index look-up; the report's own walk gives the
// same pairs.
#pragma once

inline constexpr const char* kWhoHasWhatOverViews =
    "SELECT p.title, w.name FROM links l "
    "JOIN products p ON p.id = l.product_id "
    "JOIN instances i ON i.file_key = l.item_key "
    "JOIN workstations w ON w.id = i.workstation "
    "WHERE l.kind = 'file' "
    "GROUP BY p.id, p.title, w.id, w.name ORDER BY p.title, w.name";
