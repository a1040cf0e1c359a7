// The group of blocks in the open write transaction: committed together,
// run again after a collision, and rolled back around a block that fails,
// with each block's effect on the scan applied and undone in step.
#include "suite/export/blocks.h"
#include "suite/export/export.h"
#include "suite/export/scan_record.h"
#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/kvtransaction.h"

using namespace exportdb;

namespace {

bool Collided(WORD status) {
    return status == StoreFailed(KV_RETRY);
}

// Whether the blocks after this one in the group may run: it was stored,
// whole or one piece of it.
bool Stored(WORD status) {
    return status == EXPORT_OK || status == EXPORT_MOREOFBLOCK;
}

}  // namespace

namespace exportdb {

Undo ApplyEffect(const BlockEffect& effect, Scan& scan) {
    Undo undo;
    if (effect.fileFound) {
        ++scan.filesFound;
        undo.fileFound = true;
    }
    if (effect.hasInstance && scan.instances.insert(effect.instance).second) {
        undo.instanceAdded = true;
        undo.instance = effect.instance;
    }
    if (effect.hasStamp) {
        undo.stampSet = true;
        undo.previousStamp = scan.stamp;
        scan.stamp = effect.stamp;
    }
    if (effect.claims) {
        undo.claimSet = true;
        scan.claimed = true;
        scan.serial = effect.serial;
    }
    if (effect.movesEnd) {
        undo.endMoved = true;
        undo.previousEndFrom = scan.endFrom;
        scan.endFrom = effect.endFrom;
    }
    return undo;
}

void UndoEffect(const Undo& undo, Scan& scan) {
    scan.filesFound -= undo.fileFound ? 1 : 0;
    if (undo.instanceAdded) {
        scan.instances.erase(undo.instance);
    }
    if (undo.stampSet) {
        scan.stamp = undo.previousStamp;
    }
    if (undo.claimSet) {
        scan.claimed = false;
        scan.serial = 0;
    }
    if (undo.endMoved) {
        scan.endFrom = undo.previousEndFrom;
    }
}

}  // namespace exportdb

// The block joins the open group (opening one when none is). A group is
// committed when it is full or old, and at the scan's end; a block that
// fails rolls the group back and the blocks before it are stored again.
WORD EXPORT::InGroup(const BYTE* block) {
    Group& group = session_->group;
    std::size_t kept = group.bytes.size();
    group.bytes.append(reinterpret_cast<const char*>(block), KVD_HEADLENGTH + HeadOf(block).LENGTH);
    std::size_t blocks = ++group.blocks;
    WORD status = group.open ? RunKept(kept) : RunGroup(blocks);
    if (Collided(status)) {
        RollBackGroup();
        status = RunGroup(blocks);
    }
    if (status == EXPORT_SCANDONE) {
        WORD committed = CommitGroup();
        if (committed != EXPORT_OK) {
            return committed;
        }
        const Scan& scan = session_->scan;
        NoteCompletedScan(scan.wkst, static_cast<DWORD>(scan.instances.size()));
        return EXPORT_SCANDONE;
    }
    if (Stored(status)) {
        bool due = group.blocks >= Group::kBlocks ||
                   std::chrono::steady_clock::now() - group.begun >= Group::kTime;
        WORD committed = due ? CommitGroup() : EXPORT_OK;
        return committed != EXPORT_OK ? committed : status;
    }
    // This block failed: the ones before it are stored without it.
    RollBackGroup();
    group.bytes.resize(kept);
    group.blocks = blocks - 1;
    if (!group.bytes.empty()) {
        WORD before = RunGroup(blocks - 1);
        WORD committed = Stored(before) ? CommitGroup() : before;
        if (committed != EXPORT_OK) {
            RollBackGroup();
            group = Group{};
            return committed;
        }
    }
    return status;
}

// Runs the kept block at `offset`: a file found block waits in the batch
// (checked now), any other runs at once after the batch before it.
WORD EXPORT::RunKept(std::size_t offset) {
    Group& group = session_->group;
    const BYTE* block = reinterpret_cast<const BYTE*>(group.bytes.data()) + offset;
    if (IsFileFoundBlock(block)) {
        if (WORD checked = CheckBlock(*session_, block); checked != EXPORT_OK) {
            return checked;
        }
        group.pending.push_back(offset);
        return group.pending.size() >= Group::kBatch ? RunPending() : EXPORT_OK;
    }
    if (WORD before = RunPending(); before != EXPORT_OK) {
        return before;
    }
    return RunBlock(*session_, block);
}

// Stores the file found blocks waiting in the batch.
WORD EXPORT::RunPending() {
    Group& group = session_->group;
    if (group.pending.empty()) {
        return EXPORT_OK;
    }
    std::vector<const BYTE*> blocks;
    blocks.reserve(group.pending.size());
    for (std::size_t offset : group.pending) {
        blocks.push_back(reinterpret_cast<const BYTE*>(group.bytes.data()) + offset);
    }
    group.pending.clear();
    return StoreFileBatch(*session_, blocks);
}

// Opens the group's transaction and runs its kept blocks (`blocks` of
// them, the last possibly answering 1), trying again after a collision.
WORD EXPORT::RunGroup(std::size_t blocks) {
    Session& session = *session_;
    Group& group = session.group;
    UseConnection(session.comm);
    for (int attempt = 1;; ++attempt) {
        WORD status = KVBEGINTRANS(session.comm, KV_TRANS_WRITE, nullptr);
        status = status == KV_OK ? EXPORT_OK : StoreFailed(status);
        if (status == EXPORT_OK) {
            group.open = true;
            group.begun = std::chrono::steady_clock::now();
            group.paths.clear();
            group.rulesRead = false;
            status = CheckHold(session);
        }
        std::size_t at = 0;
        for (std::size_t i = 0; Stored(status) && i < blocks; ++i) {
            std::size_t offset = at;
            at += KVD_HEADLENGTH +
                  HeadOf(reinterpret_cast<const BYTE*>(group.bytes.data()) + offset).LENGTH;
            status = RunKept(offset);
        }
        if (!Collided(status) || attempt >= kv_detail::kTransactionTries) {
            return status;
        }
        RollBackGroup();
        kv_detail::PauseBeforeRetry(attempt);
    }
}

// Commits the open group; a collision runs it again first.
WORD EXPORT::CommitGroup() {
    Session& session = *session_;
    Group& group = session.group;
    for (int attempt = 1;; ++attempt) {
        WORD status = RunPending();
        if (status == EXPORT_OK) {
            status = RecordProgress(session);
        }
        if (status == EXPORT_OK) {
            WORD committed = KVCOMMITTRANS(session.comm);
            status = committed == KV_OK ? EXPORT_OK : StoreFailed(committed);
        }
        if (status == EXPORT_OK) {
            group = Group{};
            return EXPORT_OK;
        }
        RollBackGroup();
        if (Collided(status) && attempt < kv_detail::kTransactionTries) {
            kv_detail::PauseBeforeRetry(attempt);
            status = RunGroup(group.blocks);
            if (Stored(status) || status == EXPORT_SCANDONE) {
                continue;
            }
            RollBackGroup();
        }
        group = Group{};
        return status;
    }
}

// Rolls the open transaction back and takes its blocks' effects out of the
// scan; the blocks' bytes stay for running them again.
void EXPORT::RollBackGroup() {
    Group& group = session_->group;
    if (group.open) {
        KVROLLBACKTRANS(session_->comm);
    }
    for (auto undo = group.undo.rbegin(); undo != group.undo.rend(); ++undo) {
        UndoEffect(*undo, session_->scan);
    }
    group.undo.clear();
    group.pending.clear();
    group.open = false;
    group.paths.clear();
    group.rulesRead = false;
}

WORD EXPORT::FLUSH() {
    if (session_->comm == 0 || !session_->group.open) {
        session_->group = Group{};
        return EXPORT_OK;
    }
    return CommitGroup();
}
