#pragma once

// The quick-add exchange of the plate details with a device: list its plate libraries, then add
// one plate to the chosen ones. The blocks are shared with the device CGI client and allocated
// once; Query and Add block and run on a worker.

#include <KelBase/CKelString.h>
#include <KelNetCGI/KelNetCGIPlate.h>

#include <QList>

class IVMSDataPLIB;

class PlateLibraryContext
{
public:
    PlateLibraryContext();
    ~PlateLibraryContext();
    PlateLibraryContext(const PlateLibraryContext&) = delete;
    PlateLibraryContext& operator=(const PlateLibraryContext&) = delete;

    int Open();
    void Close();
    int QueryLibraries();
    // Entry 0 of the add record: the plate, valid without limit. -1 when the plate does not fit
    // its 24 bytes (it is never cut: a cut plate would be another plate).
    int FillAddRecord();
    // The plate into every chosen library in turn, whatever the earlier ones answered. The
    // first call failure or refusal is kept (FirstFailure, FirstRefusal); the result is the
    // failing call's code when the first problem was one, else 0.
    int AddPlate();
    void Reset();
    // Drops the tree, resets the blocks, lists the libraries and builds the tree (a root with
    // the device node and its libraries); the tree stays empty on failure.
    int BuildLibraryTree();

    int deviceId = -1;
    IVMSDataPLIB* libraryTree = nullptr;
    PlateLibraryQuery* libraryQuery = nullptr;
    PlateLibraryList* libraryList = nullptr;
    PlateAddRecord* addRecord = nullptr;
    PlateAddResult* addResult = nullptr;
    CKelString plate;
    CKelString deviceName;
    QList<int> libraryIds;
    // Of the last AddPlate: 0 none, else the first failing call's code / refusal code.
    int firstFailure = 0;
    int firstRefusal = 0;
    // Libraries the last AddPlate sent the plate to, in order.
    QList<int> sentTo;

private:
    void* m_connection = nullptr;
};
