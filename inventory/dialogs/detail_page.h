// The pattern the three detail pages share: one record of a set shown as a
// page of fields that the user changes and saves in place, deletes, or
// starts the link dialogs from.
//
// A page is opened with a record identifier (mode "existing") or with 0
// (mode "new", fixed for the life of the dialog). Its cursor, on key 0 of
// the record's set, holds the page's record. The Save button doubles as the
// changed flag: it is enabled exactly when a field was changed by the user
// since the record was loaded, saved or cleared; the page's own writes into
// its fields happen under a filling counter and never count as changes.
//
// A refused save keeps the page as typed with Save enabled, also when it was
// asked for by Close or New; a refused delete keeps the page on its record.
#pragma once

#include <span>

#include "inventory/dialogs/module_state.h"
#include "inventory/store/cursor.h"
#include "platform/windows.h"

class DetailPage {
  public:
    virtual ~DetailPage();
    DetailPage(const DetailPage&) = delete;
    DetailPage& operator=(const DetailPage&) = delete;

    // The dialog procedure of every page: `make` builds the page of its
    // kind when the dialog opens.
    using Maker = DetailPage* (*)(HWND dialog);
    static BOOL Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam, Maker make);

  protected:
    explicit DetailPage(HWND dialog) : dialog_(dialog) {}

    // What differs between the kinds of page.
    virtual int FirstField() const = 0;  // the fields given the field font,
    virtual int LastField() const = 0;   // from the first to the last id
    virtual std::span<const int> LinkButtons() const = 0;
    virtual bool MarksChange(int id, WORD notification) const = 0;
    virtual void PrepareFields() {}
    virtual void ShowRecord() = 0;    // record to fields
    virtual bool GatherRecord() = 0;  // fields to record; false after reporting a field
    virtual WORD DeleteRecord(DWORD id) = 0;
    virtual void OpenLink(int button, DWORD id) = 0;

    // The record in the cursor, through the store.
    virtual WORD Locate(DWORD id) = 0;  // get equal on the identifier
    virtual WORD Store(WORD operation) = 0;
    virtual DWORD RecordId() = 0;
    virtual void ClearRecord() = 0;  // zeros, identifier 0

    HWND dialog() const { return dialog_; }

  private:
    BOOL Open(DWORD id);
    bool Save();
    void Delete();
    void New();
    void Close();
    BOOL Command(int id, WORD notification);
    bool AskToSave();                       // false: stay as we are
    void Fill(void (DetailPage::*fill)());  // the page's own writes: no changes
    void EmptyFields();
    void ShowIdentifier();
    void EnableLinks(bool enable);
    void MakeFieldFont();
    bool Changed() const;

    HWND dialog_;
    DWORD id_ = 0;  // 0 while the page holds a record not stored yet
    bool existing_ = false;
    HFONT fieldFont_ = 0;
    int filling_ = 0;
};

// A page over the records of CURSOR's set; its cursor lives as long as the
// page and sits on key 0.
template <typename CURSOR>
class RecordPage : public DetailPage {
  protected:
    explicit RecordPage(HWND dialog) : DetailPage(dialog) { cursor_.Rec() = {}; }

    auto& Rec() { return cursor_.Rec(); }

    WORD Locate(DWORD id) override {
        cursor_.Rec().ID = id;
        return cursor_.Call(KV_GETEQUAL);
    }
    WORD Store(WORD operation) override {
        if (operation == KV_INSERT) {
            cursor_.Rec().ID = 0;
        }
        return cursor_.Call(operation);
    }
    DWORD RecordId() override { return cursor_.Rec().ID; }
    void ClearRecord() override { cursor_.Rec() = {}; }

  private:
    CURSOR cursor_{USMGTCOMMHANDLE, 0};
};
