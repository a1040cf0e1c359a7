// Who has what, asked of the store's readable views in plain SQL, as the
// README shows it to administrators: each product with every workstation
// that holds one of its files, one row per pair, on both engines. The join
// from a link to the instances of its file goes through the key bytes both
// views show, so it is an index look-up. The distinct pairs of identifiers
// are taken first, so that a title and a name are decoded once a pair, not
// once for every instance of every linked file; the report's own walk
// gives the same pairs.
#pragma once

inline constexpr const char* kWhoHasWhatOverViews =
    "SELECT p.title, w.name FROM (SELECT DISTINCT f.product_id, i.workstation FROM "
    "(SELECT DISTINCT product_id, item_key FROM links WHERE kind = 'file') AS f "
    "JOIN instances i ON i.file_key = f.item_key) AS pairs "
    "JOIN products p ON p.id = pairs.product_id "
    "JOIN workstations w ON w.id = pairs.workstation "
    "ORDER BY p.title, w.name";
