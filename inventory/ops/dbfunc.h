// DBFUNC: the inventory operations that touch several records.
//
// Deleting a product, vendor, file or path together with everything that
// refers to it, adding and removing file instances, linking and unlinking,
// the four link queries, and adding, comparing and removing file association
// rules. Each operation builds short-lived cursors on the connection named by
// USMGTCOMMHANDLE and issues one store request per step.
//
// Every operation answers a 16-bit store status: 0 for success, otherwise the
// store's status unchanged (kvcomreq.h). Statuses 4 (no such record) and 9
// (no further record) end a scan normally; any other failure stops the
// operation and is passed on. An operation that makes more than one request
// makes them in one transaction with one commit at its end (transaction.h):
// a crash or a lost connection half-way leaves none of it, while a request
// the store refuses half-way leaves the steps already done, committed. An
// operation called inside a transaction of the caller's joins it.
#pragma once

#include "inventory/store/records.h"
#include "platform/base/win16types.h"

// The communication handle of the caller's open store connection; every
// cursor copies it when it is built.
extern HANDLE USMGTCOMMHANDLE;

// Links and link queries ------------------------------------------------------

// Make one hand-made link (RULE_ID 0). Neither end is looked up, and an
// identical link is not searched for first.
WORD LINK_PRODNFILE(DWORD prodId, DWORD fileId);
WORD LINK_PRODNVEND(DWORD prodId, DWORD vendId);

// Remove one link between the two, the first found, whoever made it.
// 4 when they are not linked.
WORD UNLINK_PRODNFILE(DWORD prodId, DWORD fileId);
WORD UNLINK_PRODNVEND(DWORD prodId, DWORD vendId);

// The queries write the identifiers linked to the object, in key order, into
// ids: at most capacity - 1 of them, followed by one 0. The result is 0 when
// the scan stopped at another object or at the capacity, and the status that
// ended it otherwise (4 or 9 when the set ran out). A capacity of 0 writes
// nothing and answers 0.
WORD QUERY_FILE2PROD(DWORD fileId, DWORD* ids, WORD capacity);
WORD QUERY_VEND2PROD(DWORD vendId, DWORD* ids, WORD capacity);
WORD QUERY_PROD2FILE(DWORD prodId, DWORD* ids, WORD capacity);
WORD QUERY_PROD2VEND(DWORD prodId, DWORD* ids, WORD capacity);

// Products and vendors --------------------------------------------------------

// Store a copy of the record under a new identifier; the caller's record is
// only read and does not learn the identifier.
WORD ADD_PROD(const PROD_RECORD& record);
WORD ADD_VEND(const VEND_RECORD& record);

// Delete every link of the product ("f" and "v"), its file association
// rules, then the product. 4 when there is no such product.
WORD DEL_PROD(DWORD prodId);

// Delete the vendor's "v" links, then the vendor.
WORD DEL_VEND(DWORD vendId);

// File instances --------------------------------------------------------------

// Find the path by its text and the file by its identity (name, extension,
// date, time, size, attributes, checksum), adding whichever is not stored
// yet, then add the instance of the file in that path on the workstation.
// The ID fields of the caller's records are not used.
WORD ADD_INST(DWORD wkstId, const PATH_RECORD& path, const FILE_RECORD& file);
// The same, writing the IDs of the stored path and file to *pathId and
// *fileId when it succeeds.
WORD ADD_INST(DWORD wkstId, const PATH_RECORD& path, const FILE_RECORD& file, DWORD* pathId,
              DWORD* fileId);

// Find the path, the file and the instance as ADD_INST does and delete the
// instance; the path and file records stay. In a store that holds a path or
// file twice the instance is looked for on every copy.
WORD DEL_INST(DWORD wkstId, const PATH_RECORD& path, const FILE_RECORD& file);

// Delete the file's links and its instances on every workstation, then the
// file.
WORD DEL_FILE(DWORD fileId);

// Delete every instance in the path, then the path; the files stay.
WORD DEL_PATH(DWORD pathId);

// Rules -----------------------------------------------------------------------

// The number (0 to 4) of the rule's criteria in force -- date, time, size,
// checksum -- that the file fails; 0 means the file matches. A criterion with
// its lower bit alone asks for equality with the lower value; with its upper
// bit too, for a value within both ends. An upper bit alone imposes nothing.
// Name, extension and attributes are not compared here.
WORD RULECMP(const RULE_RECORD* rule, const FILE_RECORD* file);

// Store the rule under a new identifier, written into rule.ID, and link every
// stored file of its name and extension that matches it to its product, the
// links carrying the rule's identifier.
WORD ADD_RULE(RULE_RECORD& rule);

// Delete the links the rule made, then the rule. An identifier that names no
// rule answers 0. Hand-made links and other rules' links stay.
WORD DEL_RULE(DWORD ruleId);
