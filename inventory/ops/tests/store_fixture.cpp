/*
 * Builds a throwaway inventory store, fills and reads it through the store's record cursors, and
 * can block one of its tables from a second PostgreSQL session. TestStore::OPEN has to succeed
 * first, because it sets USMGTCOMMHANDLE, the one global handle that the insert helpers and the
 * ALL... readers work through. Schemas and locks go through libpq on connections of their own, so
 * they stay outside the store's session and its settings. A TestStore removes its folder or schema
 * when destroyed, and a TableLock gives up its lock the same way.
 */
#include "inventory/ops/tests/store_fixture.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "inventory/ops/dbfunc.h"
#include "suite/kvcomreq/kvtransaction.h"

// invmaint keeps the handle in its module state; the test and benchmark
// programs, which link the operations without it, keep it here.
HANDLE USMGTCOMMHANDLE = 0;

namespace opstest {

namespace {

// The process ID separates programs running at once, the counter separates calls within one
// program, and the random part separates a run from leftovers of an earlier process with the same
// ID. Digits and underscores alone, as in 4711_0_52890, let the name stand unquoted in SQL after
// its prefix.
std::string UNIQUENAME() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    return std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(random() % 1000000);
}

// Runs sql on a connection opened for this call alone. Only a command that returns no rows counts
// as success, and error is written only on failure.
bool RUNSQL(const std::string& conninfo, const std::string& sql, std::string& error) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        // Quiet the server's notices ("drop cascades to ...").
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* result = PQexec(conn, sql.c_str());
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (!ok) {
        // Copied before PQfinish, which frees the text PQerrorMessage points to.
        error = PQerrorMessage(conn);
    }
    PQfinish(conn);
    return ok;
}

// The server's connection text with session settings added (the schema
// first on the search path, ...), in either of libpq's two forms.
std::string WITHSETTINGS(const std::string& conninfo, const std::string& settings) {
    // In the URI form the settings become a query parameter, so "=" and space are percent-encoded:
    // "-clock_timeout=150" turns into "-clock_timeout%3D150". The parameter starts with "?", or
    // with "&" when the URI already has a query.
    if (conninfo.rfind("postgres://", 0) == 0 || conninfo.rfind("postgresql://", 0) == 0) {
        std::string escaped;
        for (char c : settings) {
            escaped += c == '=' ? "%3D" : c == ' ' ? "%20" : std::string(1, c);
        }
        char sep = conninfo.find('?') == std::string::npos ? '?' : '&';
        return conninfo + sep + "options=" + escaped;
    }
    return conninfo + " options='" + settings + "'";
}

// One read transaction, so that PostgreSQL fetches the walk in batches.
template <typename CURSOR>
auto ALLOF(CURSOR& cursor) {
    std::vector<std::remove_reference_t<decltype(cursor.Rec())>> records;
    KVRUNTRANS(USMGTCOMMHANDLE, KV_TRANS_READ, [&] {
        // KVRUNTRANS may run the body again after a collision; without this the records of the
        // first run would appear twice.
        records.clear();
        cursor.Rec() = {};
        WORD s = cursor.Call(KV_GETFIRST);
        for (; s == KV_OK; s = cursor.Call(KV_GETNEXT)) {
            records.push_back(cursor.Rec());
        }
        return s;
    });
    return records;
}

template <typename CURSOR>
auto ALLOF() {
    CURSOR cursor(USMGTCOMMHANDLE, 0);
    return ALLOF(cursor);
}

// Inserts through a short-lived cursor. The store writes the ID it assigns into the cursor's own
// buffer, so the ID is read from there and the caller's record keeps its 0.
template <typename CURSOR, typename RECORD>
DWORD INSERT(const RECORD& record) {
    CURSOR cursor(USMGTCOMMHANDLE, 0);
    cursor.Rec() = record;
    WORD status = cursor.Call(KV_INSERT);
    if (status != KV_OK) {
        throw std::runtime_error("the store refused an insert: status " + std::to_string(status));
    }
    return cursor.Rec().ID;
}

}  // namespace

const char* ENGINENAME(Engine engine) {
    return engine == Engine::SQLITE ? "SQLite" : "PostgreSQL";
}

std::unique_ptr<TestStore> TestStore::OPEN(Engine engine, std::string& error,
                                           const std::string& pgSettings) {
    std::unique_ptr<TestStore> store(new TestStore);
    std::string conn;
    if (engine == Engine::SQLITE) {
        auto folder = std::filesystem::temp_directory_path() / ("invops_" + UNIQUENAME());
        std::filesystem::create_directories(folder);
        // Recorded before connecting, so that an early return destroys the store object and the
        // folder with it.
        store->folder_ = folder.string();
        conn = "sqlite:" + (folder / "inventory.db").string();
    } else {
        const char* base = std::getenv("CORVANE_TEST_PG");
        if (base == nullptr || *base == '\0') {
            error =
                "CORVANE_TEST_PG is not set: the PostgreSQL tests need the test server. Run "
                "them with ./x test, or start it with `eval \"$(scripts/services/postgres "
                "BUILD-DIR)\"`.";
            return nullptr;
        }
        std::string schema = "invops_" + UNIQUENAME();
        if (!RUNSQL(base, "CREATE SCHEMA " + schema, error)) {
            error = "cannot create a test schema on CORVANE_TEST_PG: " + error;
            return nullptr;
        }
        store->baseConn_ = base;
        // Set only once CREATE SCHEMA has succeeded, so the destructor drops no schema that this
        // object did not create.
        store->schema_ = schema;
        conn = WITHSETTINGS(base, "-csearch_path=" + schema + " " + pgSettings);
    }
    store->text_ = conn;
    char message[256] = "";
    WORD status = KVCONNECT(conn.c_str(), &store->comm_, message, sizeof message);
    // Connecting takes the store's server-wide schema lock; with a short lock
    // timeout a connection made while another test connects can time out on
    // it, so such a connection is tried again.
    for (int attempt = 0; status != KV_OK && !pgSettings.empty() && attempt < 50; ++attempt) {
        status = KVCONNECT(conn.c_str(), &store->comm_, message, sizeof message);
    }
    if (status != KV_OK) {
        error = "cannot open the " + std::string(ENGINENAME(engine)) + " store: status " +
                std::to_string(status) + ": " + message;
        return nullptr;
    }
    USMGTCOMMHANDLE = store->comm_;
    return store;
}

// Disconnects first, so that the store's session no longer uses the files or tables about to be
// removed. Members still empty after a failed OPEN skip their step, and cleanup errors are dropped
// because a destructor has nobody to report them to.
TestStore::~TestStore() {
    if (comm_ != 0) {
        KVDISCONNECT(comm_);
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    if (!schema_.empty()) {
        std::string ignored;
        RUNSQL(baseConn_, "DROP SCHEMA " + schema_ + " CASCADE", ignored);
    }
}

// The lock lives as long as the transaction opened here. This session does not have the store's
// search path, so the table name carries its schema.
TableLock::TableLock(const TestStore& store, const std::string& table, const std::string& mode) {
    PGconn* conn = PQconnectdb(store.PGCONNINFO().c_str());
    // Kept even when the connection failed, since libpq requires PQfinish for that case too.
    conn_ = conn;
    if (PQstatus(conn) != CONNECTION_OK) {
        error_ = PQerrorMessage(conn);
        return;
    }
    std::string sql =
        "BEGIN; LOCK TABLE " + store.PGSCHEMA() + "." + table + " IN " + mode + " MODE";
    PGresult* result = PQexec(conn, sql.c_str());
    // For several statements in one string PQexec answers the last result, or the first failure,
    // so this is true only when the LOCK itself was granted.
    held_ = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!held_) {
        error_ = PQerrorMessage(conn);
    }
    PQclear(result);
}

TableLock::~TableLock() {
    auto* conn = static_cast<PGconn*>(conn_);
    if (held_) {
        // Waits for the server's answer, so the lock is gone by the time the destructor returns.
        PQclear(PQexec(conn, "ROLLBACK"));
    }
    PQfinish(conn);
}

// GoogleTest finds this function by argument-dependent lookup and prints links with it when a
// comparison fails.
void PrintTo(const Link& link, std::ostream* out) {
    *out << "{'" << link.type << "' item " << link.item << " prod " << link.prod << " rule "
         << link.rule << "}";
}

DWORD ADDPRODUCT(const char* title) {
    PROD_RECORD product{};
    SETFIELDTEXT(product.TITLE, title);
    return INSERT<PROD_CURSOR>(product);
}

DWORD ADDVENDOR(const char* name) {
    VEND_RECORD vendor{};
    SETFIELDTEXT(vendor.NAME, name);
    return INSERT<VEND_CURSOR>(vendor);
}

DWORD ADDFILE(const FILE_RECORD& file) {
    return INSERT<FILE_CURSOR>(file);
}

void ADDLINK(char type, DWORD item, DWORD prod, DWORD rule) {
    LINK_CURSOR links(USMGTCOMMHANDLE, 0);
    // Braces follow the field order of LINK_RECORD, with the item before the product. The cast is
    // needed because they reject a narrowing from char to BYTE.
    links.Rec() = {static_cast<BYTE>(type), item, prod, rule};
    WORD status = links.Call(KV_INSERT);
    if (status != KV_OK) {
        throw std::runtime_error("the store refused a link: status " + std::to_string(status));
    }
}

// ID stays 0, which asks the store to assign one on insert. Texts too long for their field are
// cut: a NAME of "READMELON" is stored as "READMELO".
FILE_RECORD MAKEFILE(const char* name, const char* ext, DWORD size, DWORD checksum, DWORD date,
                     DWORD time) {
    FILE_RECORD file{};
    SETFIELDTEXT(file.NAME, name);
    SETFIELDTEXT(file.EXT, ext);
    file.SIZE = size;
    file.CHECKSUM = checksum;
    file.DATE = date;
    file.TIME = time;
    file.ATTR = ATTR_ARCHIVE;
    return file;
}

PATH_RECORD MAKEPATH(const char* text) {
    PATH_RECORD path{};
    SETFIELDTEXT(path.PATH, text);
    return path;
}

std::vector<Link> ALLLINKS() {
    std::vector<Link> links;
    for (const LINK_RECORD& l : ALLOF<LINK_CURSOR>()) {
        links.push_back({static_cast<char>(l.TYPE), l.ITEM_ID, l.PROD_ID, l.RULE_ID});
    }
    // Key 0 of a link covers only type and item, so links of one item to several products have no
    // fixed order by key. Sorting on all four fields lets tests compare whole lists.
    std::sort(links.begin(), links.end());
    return links;
}

std::vector<PROD_RECORD> ALLPRODUCTS() {
    return ALLOF<PROD_CURSOR>();
}
std::vector<VEND_RECORD> ALLVENDORS() {
    return ALLOF<VEND_CURSOR>();
}
std::vector<FILE_RECORD> ALLFILES() {
    return ALLOF<FILE_CURSOR>();
}
std::vector<PATH_RECORD> ALLPATHS() {
    return ALLOF<PATH_CURSOR>();
}
std::vector<WKST_RECORD> ALLINSTANCES() {
    return ALLOF<WKST_CURSOR>();
}

std::vector<RULE_RECORD> ALLRULES() {
    // DBRULE takes no key number, so the ALLOF that builds its own cursor cannot be used here.
    DBRULE rules(USMGTCOMMHANDLE);
    return ALLOF(rules);
}

}  // namespace opstest
