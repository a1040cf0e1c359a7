// The help table as the suite's programs expect it: number, title, body.
// Kept apart from the module's resource script so the test compares two
// copies written independently of each other's form.
#pragma once

#include <array>

// Holds the expected help texts as constant data, one entry per help number. The table test walks
// the array: for each entry it loads the module's string with that number and compares it with the
// body, then the string 500 higher and compares it with the title. It also expects each id below
// 1200 that the table does not account for to load as an empty string. A text added, removed or
// changed on one side therefore needs the same change on the other. The popup tests spell out the
// titles they expect themselves, so a changed title may need an edit there too.
struct HelpEntry {
    // The help number is also the id of the body string; adding QH_TITLEOFFSET (500) gives the id
    // of the title, so 165 covers strings 165 and 665. Numbers must differ from one another, and
    // none may equal another plus 500, or two texts would claim one id: the test gathers both ids
    // of each entry in a set and expects 98 of them. Bodies take ids from 100 to 211 and titles
    // from 600 to 711, so the two ranges do not meet.
    int number;
    // Blanks at either end count, because the comparison is exact: 210 has three before and three
    // after its words, 165 has one at the end. Trimming them here alone makes the test fail. The
    // pointer must not be null, since the test compares a std::string with it and that needs a
    // terminated text.
    const char* title;
    // Lines are separated by '\n', and a break at the start gives an empty first line: body 106
    // begins with one, body 101 with two, so its first words stand on the third line. A body may
    // have at most 325 characters, breaks included. The test reads strings into a buffer of 326,
    // so a longer one would come back cut short and no longer equal the text here.
    const char* body;
};

// The size is written out and must match the list: 7 entries for 100-106, 30 for 150-179 and 12
// for 200-211 make 49. One entry too many does not compile, but one too few does, leaving a last
// element with number 0 and null texts that the test would then compare. Change 49 together with
// the 98 ids the test expects. Long texts are split into adjacent literals, which the compiler
// joins without adding anything, so the blank at the end of a piece is what keeps two words apart.
constexpr std::array<HelpEntry, 49> kHelpTable = {{
    {100, "Welcome to Corvane",
     "Welcome to the Corvane, your total solution for desktop management.\nYou will find Corvane "
     "extremely powerful, yet easy to use.\n\nCorvane guides you through configuration to ensure "
     "that you get maximum\nproductivity."},
    {101, "Corvane Extended Help",
     "\n\nExtended Help for Corvane\n\nIn order to open a server select any Server with a single "
     "click and select the\n'Open' menu item found under the Group menu or simply double click on "
     "a grou."},
    {102, "Corvane Server Login",
     "You must enter a valid password before you can login to a Corvane server.\nSee Chapter X of "
     "the User Guide on how to create passwords.\nEnter either one of the default passwords or a "
     "password you have created in the\n'Password' Edit field."},
    {103, "Corvane Server List",
     "The Corvane server list displays all of the known Corvane servers\npresent in your "
     "network.\n\nSelect one server with a singleclick and select 'Open' from the Server menu\nor "
     "simply doubleclick on a server."},
    {104, "Corvane Group Window",
     "The Corvane group window displays all known workstation groups that have been\ndefined for "
     "this Corvane server.\nSelect any group with a singleclick and select 'Open' from the "
     "Groupmenu or\nsimply doubleclick on a group."},
    {105, "Corvane Managed Object Window",
     "The Corvane managed object window displays all objects  that belong to the\ncurrently open "
     "group. An object may be a managed PC or another group.\nSelect any object with a singleclick "
     "and select 'Open'from Object menu or\nsimply double click on an object."},
    {106, "Corvane Workstation Window",
     "\nAll operations are specific for the open workstation..."},
    {150, "Configure Hardware Drives",
     "Configure default hardware drives settings...\n\nCheck button left to the list to enable "
     "this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to "
     "save all changes."},
    {151, "Configure IPX Resent Packets",
     "Configure default IPX Resent Packets settings...\n\nCheck button left to the list to enable "
     "this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to "
     "save all changes."},
    {152, "Configure IPX Send Errors",
     "Configure default IPX Send Errors settings...\n\nCheck button left to the list to enable "
     "this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to "
     "save all changes."},
    {153, "Configure IPX Receive Errors",
     "Configure default IPX Receive Errors settings...\n\nCheck button left to the list to enable "
     "this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to "
     "save all changes."},
    {154, "Configure IPX No ECBs",
     "Configure default IPX No ECBs settings...\n\nCheck button left to the list to enable this "
     "item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to save "
     "all changes."},
    {155, "Configure IPX Bad Incoming Packets",
     "Configure default IPX Bad Incoming Packets...\n\nCheck button left to the list to enable "
     "this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to "
     "save all changes."},
    {156, "Configure Shell Request Errors",
     "Configure default Shell Request Errors settings...\n\nCheck button left to the list to "
     "enable this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' "
     "button to save all changes."},
    {157, "Configure Shell Receive Errors",
     "Configure default Shell Receive Errors settings...\n\nCheck button left to the list to "
     "enable this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' "
     "button to save all changes."},
    {158, "Configure IPX Maximum Sockets",
     "Configure default IPX Maximum Sockets settings...\n\nCheck button left to the list to enable "
     "this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to "
     "save all changes."},
    {159, "Configure SPX Connect Failure",
     "Configure default SPX Connect Failure settings...\n\nCheck button left to the list to enable "
     "this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to "
     "save all changes."},
    {160, "Configure SPX Listen Failure",
     "Configure default SPX Listen Failure settings...\n\nCheck button left to the list to enable "
     "this item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to "
     "save all changes."},
    {161, "Configure SPX Aborted Connections",
     "Configure default SPX Aborted Connections...\n\nCheck button left to the list to enable this "
     "item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to save "
     "all changes."},
    {162, "Configure SPX Maximum Connections",
     "Configure default SPX Maximum Connections...\n\nCheck button left to the list to enable this "
     "item.\nModify Alert and Margin range and sample frequency.\nClick 'Update' button to save "
     "all changes."},
    {163, "Configure Windows GDI Heap Usage",
     "Configure Windows default GDI Heap usage parameters...\n\nCheck button left to the list to "
     "enable this item.\nModify Alert and MArgin ranges if required.\nClick 'Update' button to "
     "save all changes."},
    {164, "Configure Windows User Heap Usage",
     "Configure Windows default User Heap usage parameters...\n\nCheck button left to the list to "
     "enable this item.\nModify Alert and MArgin ranges if required.\nClick 'Update' button to "
     "save all changes."},
    {165, "Configure Registration ",
     "Registration allows the Agent to execute from the login script for\nits initial execution. "
     "and subsequently from the workstation's\nAUTOEXEC.BAT file.   Press F1 for details to "
     "configure this option."},
    {166, "Configure Software Metering Parameters ",
     "Now you can modify the parameters for Software Metering...\n\nClick 'Update' button to save "
     "all changes."},
    {167, "Configure Login Monitoring",
     "Check button left to the list to enable this item.\nThere are no parametesr which can be "
     "modified\nfor Login Monitoring."},
    {168, "Configure Attach Monitoring",
     "Check button left to the list to enable this item.\nThere are no parametesr which can be "
     "modified\nfor Attach Monitoring."},
    {169, "Configure User Controllable features",
     "Select the set of features which are user-controlled...\n\nCheck button left to the list to "
     "enable this item.\nSelection can be done by checking the appropriate items.\nClick 'Update' "
     "button to save all changes."},
    {170, "Configure Program Monitoring",
     "Check button left to the list to enable this item.\nThere are no parametesr which can be "
     "modified\nfor Program Monitoring."},
    {171, "Configure Virus Detection Parameters",
     "You can modify the Virus Detection Scan parameters now...\n\nSelect scan period (Daily, "
     "Weekly, Every Boot etc.)\nEnter in 'File List' editbox, the list of files to be scaned\nfor "
     "Virus detection.\nClick 'Update' button to save all changes."},
    {172, "Configure Software Inventory Parameters",
     "Now you can modify the parameters for Software Inventory...\n\nEnetr in 'File List' edit "
     "box, the list of files to be inventoried\nSelect the frequency of Software Inventory scan by "
     "checking out one from the\ngiven alternatives."},
    {173, "Configure Batch Processing Parameters",
     "Parameters for Batch processing \n\nEnetr in the edit box, the list of commands to be "
     "processed\nSelect the frequency of the batch by checking out one from the given "
     "alternatives\nClick 'Update' button to save all changes."},
    {174, "Configure Audible Cueing",
     "Check button left to the list to enable this item.\nThere are no parametesr which can be "
     "modified\nfor Audible Cueing."},
    {175, "Configure Remote Rebooting",
     "Check button left to the list to enable this item.\nThere are no parametesr which can be "
     "modified\nfor Remote Rebooting."},
    {176, "Configure System File Editing",
     "Check button left to the list to enable this item.\nThere are no parametesr which can be "
     "modified\nfor System File Editing."},
    {177, "Configure Environment Editing",
     "Check button left to the list to enable this item.\nThere are no parametesr which can be "
     "modified\nfor Environment Editing."},
    {178, "Configure Remote Control",
     "Check button left to the list to enable this item.\nThere are no parametesr which can be "
     "modified\nfor Remote Control."},
    {179, "Configure Remote Control Registration",
     "Check button left to the list to enable this item.\nThere are no parametesr which can be "
     "modified\nfor Remote Control Registration."},
    {200, "Creating New Query",
     "You are creating a new Software Inventory Query.\nAfter entering query terms, you may save "
     "this query as a private\nor shared resource."},
    {201, "Opening Existing Query",
     "Select a query from the Query List by double clicking\non the item or selecting the item and "
     "pressing OK button. This list\ndisplays the query name and availability "
     "status(Private/Shared)."},
    {202, "Building Query Terms",
     "Select object from Object List, select operator for the term\nfrom list, enter filtering "
     "conditions, if any.\nselect AND/OR if not first in the column. Press 'ADD' button to add "
     "term,\n'EDIT' to replace current term, 'DEL' to delete current term."},
    {203, "Saving a Query",
     "Save all changes made to this query.\nIn the case of new query, specify a name for the query "
     "and define\nthe availability(Private/Shared)."},
    {204, "Save Query As",
     "Enter a name for the query and define availability\n(Private/Shared). Press 'OK' button to "
     "save in the new file."},
    {205, "Delete Query",
     "Removes a query file from the list. Select an item from\nthe list. Double click or press "
     "'OK' to take action.\n\nWarning: Deletion is not undoable. Delete only if it is necessary "
     "to\ndo so."},
    {206, "Current Query Results",
     "What you see in the Result Table is the resultant information\nobtained on executing your "
     "query. Double click on cells for more information\nor modify data."},
    {207, "Print Query Details",
     "Select type of report you are looking for. Press 'View' button\nto display the report on "
     "screen, 'Print' button to print the report."},
    {208, "New Product",
     "Allows you to add a new product to the database.\nEnter product title and other information, "
     "press 'Save' button on completion\nPress 'Files' or 'Vendors' to link the product to files "
     "and vendors."},
    {209, "New Vendor",
     "Allows you to add a new Vendor to the database.\nEnter vendor name and other information, "
     "press 'Save' button on completion,\npress 'Products' to link the new vendor to products"},
    {210, "   New File   ",
     "Allows you to add a new File record to the database.\nEnter file name and other related "
     "information, press 'Save' button\non completion."},
    {211, "Define Result Fields   ",
     "Allows you to configure your result table fields.\nSelect fields to be displayed and/or "
     "order from available list,\nspecify sort fields (and order) if required."},
}};
