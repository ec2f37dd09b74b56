#pragma once

// The plate record search of a record page: the request, answer and picture blocks shared with
// the device CGI client, reused for every call, and how an answer becomes IVMSDataPTR rows.
// Search and FetchPictures block and run on a worker; the rest runs on the UI thread.

#include <KelNetCGI/KelNetCGIPlate.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

class IVMSList;

// The two selector texts of a search.
struct PlateSearchSelectors
{
    QString list;
    QString kind;
};

// What the operator chose, read from the page's widgets on the UI thread.
struct PlateSearchCriteria
{
    int maxCount = 500;
    QList<int> channels; // 1-based, in the order the channel tree gives them
    QDateTime start, end; // local date and time as edited
    QString plate;
    PlateSearchSelectors selectors;
};

// Selectors of the alarm record page by device type and type choice (0 all, 1, 2).
PlateSearchSelectors AlarmPageSelectors(int deviceType, int typeChoice);
// Selectors of the pass record page.
PlateSearchSelectors PassPageSelectors();

class PlateSearchContext
{
public:
    PlateSearchContext();
    ~PlateSearchContext();
    PlateSearchContext(const PlateSearchContext&) = delete;
    PlateSearchContext& operator=(const PlateSearchContext&) = delete;

    // Opens a connection on the device's CGI base URL; the code of KelCGIConfigCreate.
    int OpenConnection(unsigned devId);
    // Runs the search of the request into the result (600000 ms allowed); 0 or the failing code.
    int Search(unsigned devId);
    // Fetches the pictures of the run that the picture set's head names.
    int FetchPictures(unsigned devId);
    // Zeroes the three blocks; picture slots not handed over are freed first.
    void Reset();
    // Frees and clears the picture slots only; the answer stays for the next page's fetch.
    void ResetPictures();

    // Reset, then the request from the criteria. The plate is cut at a UTF-8 character boundary
    // to its 32 bytes.
    void FillRequest(const PlateSearchCriteria& criteria);
    // One IVMSDataPTR per entry of the answer into out (ids 1..count). Each record is named after
    // the channel that captured it as the device tells it, else after the first chosen channel.
    // -1 when the first chosen channel is not known (nothing is added), else 0.
    int MakeRecords(unsigned devId, const QList<int>& channels, IVMSList* out) const;
    // Fetches the pictures of records offset .. offset + count - 1 of the answer and hands them
    // to the rows of records from position offset. 0 for an empty page; on failure the slots are
    // freed and cleared and the answer stays.
    int FetchPage(unsigned devId, IVMSList* records, int offset, int count);
    // Hands the slots of entries offset .. offset + number - 1 to the rows from position offset
    // and clears them.
    void HandOverPictures(IVMSList* records, int offset, int number);

    PlateSearchRequest* request() const { return m_request; }
    PlateSearchResult* result() const { return m_result; }
    PlatePictureSet* pictureSet() const { return m_pictureSet; }
    void* connection() const { return m_connection; }

private:
    void* m_connection = nullptr;
    PlateSearchRequest* m_request = nullptr;
    PlateSearchResult* m_result = nullptr;
    PlatePictureSet* m_pictureSet = nullptr;
};

// An entry's capture time "yyyyMMddThhmmssZ" as "yyyy-MM-dd hh:mm:ss"; empty when it does not
// parse.
QByteArray PlateCaptureTimeText(const char* field, int width);
