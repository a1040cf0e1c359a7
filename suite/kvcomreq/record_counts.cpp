// The number of records of every set, kept by the database itself so that
// reading it costs the same whatever the set's size (count(*) walks the
// whole table on both engines).
//
// Triggers on each set's table keep the counts in the statement that
// inserts or deletes, so a count is exact in every snapshot: a rolled-back
// write takes its change of the count with it, and so does a failed
// statement, whatever program or statement wrote (a held run of writes, an
// administrator's SQL).
//
// SQLite: one row per set, updated by each inserted and deleted row; the
// file has one writer at a time, so the row is never contended.
//
// PostgreSQL: one row would be held by a long write transaction until its
// commit, and every other program's write to that set would wait for it or
// end in a serialization failure. So each statement adds a row of its own
// with its change (statement triggers count the rows it changed), and a
// count is the sum of its set's rows. Now and then a statement folds all
// rows into one per set, but only while it holds the writer lock (a write
// transaction holds it throughout, an autocommit statement takes it only
// when no write transaction is under way): so no two programs ever delete
// the same rows, and a write transaction, whose snapshot is taken once it
// holds the lock, sees every earlier fold.
#include <string>

#include "suite/kvcomreq/engine.h"

namespace kv {
namespace {

// A statement folds the rows when the row it added is a multiple of this.
constexpr int kFoldEvery = 64;

// The trigger function, with the schema's name and the key of its writer
// lock (postgres_engine.cpp) written into it: a function that named its
// tables through a search path of its own would cost every write a
// change of setting and a fresh plan.
std::string PgCountFunction() {
    return std::string(
               "DO $do$ BEGIN EXECUTE format($fn$\n"
               "CREATE OR REPLACE FUNCTION %1$I.inv_count_records() RETURNS trigger LANGUAGE "
               "plpgsql AS $$\n"
               "DECLARE added BIGINT;\n"
               "BEGIN\n"
               "  INSERT INTO %1$I.inv_counts (set_number, records) SELECT TG_ARGV[0]::integer, "
               "CASE TG_OP WHEN 'DELETE' THEN -count(*) ELSE count(*) END FROM inv_changed "
               "HAVING count(*) > 0 RETURNING id INTO added;\n"
               "  IF added %% ") +
           std::to_string(kFoldEvery) +
           " = 0 AND pg_try_advisory_xact_lock(1263817552, %2$s) THEN\n"
           "    WITH gone AS (DELETE FROM %1$I.inv_counts RETURNING set_number, records)\n"
           "    INSERT INTO %1$I.inv_counts (set_number, records) SELECT set_number, "
           "sum(records) FROM gone GROUP BY set_number HAVING sum(records) <> 0;\n"
           "  END IF;\n"
           "  RETURN NULL;\n"
           "END $$;\n"
           "$fn$, current_schema(), hashtext(current_schema())); END $do$;\n";
}

std::string PgTriggers(const SetDef& set) {
    const std::string table = set.table;
    const std::string call = " FOR EACH STATEMENT EXECUTE FUNCTION inv_count_records('" +
                             std::to_string(set.number) + "');\n";
    return "CREATE OR REPLACE TRIGGER " + table + "_added AFTER INSERT ON " + table +
           " REFERENCING NEW TABLE AS inv_changed" + call + "CREATE OR REPLACE TRIGGER " + table +
           "_removed AFTER DELETE ON " + table + " REFERENCING OLD TABLE AS inv_changed" + call;
}

std::string SqliteTriggers(const SetDef& set) {
    const std::string table = set.table;
    const std::string where = " WHERE set_number = " + std::to_string(set.number) + "; END;\n";
    return "CREATE TRIGGER IF NOT EXISTS " + table + "_added AFTER INSERT ON " + table +
           " BEGIN UPDATE inv_counts SET records = records + 1" + where +
           "CREATE TRIGGER IF NOT EXISTS " + table + "_removed AFTER DELETE ON " + table +
           " BEGIN UPDATE inv_counts SET records = records - 1" + where;
}

// The set's count taken afresh. Run after its triggers are in place, whose
// creation locks the table against writers (PostgreSQL) or inside the
// file's write lock (SQLite), so no write falls between the two.
std::string Recount(const SetDef& set, bool postgres) {
    const std::string number = std::to_string(set.number);
    const std::string count = " (set_number, records) SELECT " + number + ", count(*) FROM " +
                              std::string(set.table) + ";\n";
    if (postgres) {
        return "DELETE FROM inv_counts WHERE set_number = " + number + ";\nINSERT INTO inv_counts" +
               count;
    }
    return "INSERT OR REPLACE INTO inv_counts" + count;
}

}  // namespace

const char* CountsTable() {
    return "inv_counts";
}

std::string CreateCountsSql(bool postgres) {
    std::string sql = postgres ? "CREATE TABLE IF NOT EXISTS inv_counts (id BIGINT GENERATED "
                                 "ALWAYS AS IDENTITY, set_number INTEGER NOT NULL, records "
                                 "BIGINT NOT NULL);\n" +
                                     PgCountFunction()
                               : "CREATE TABLE IF NOT EXISTS inv_counts (set_number INTEGER "
                                 "PRIMARY KEY, records INTEGER NOT NULL);\n";
    int count = 0;
    const SetDef* const* sets = AllSets(&count);
    for (int i = 0; i < count; ++i) {
        sql += postgres ? PgTriggers(*sets[i]) : SqliteTriggers(*sets[i]);
    }
    for (int i = 0; i < count; ++i) {
        sql += Recount(*sets[i], postgres);
    }
    return sql;
}

std::string ReadCountSql(bool postgres) {
    return postgres ? "SELECT coalesce(sum(records), 0)::bigint FROM inv_counts WHERE set_number "
                      "= $1"
                    : "SELECT records FROM inv_counts WHERE set_number = ?1";
}

}  // namespace kv
