#include <PellRecord/PellRecord.h>

#include <KelFS/KelFS.h>

struct PellRecService::Impl
{
    PellRecSettings settings;
};

PellRecService::PellRecService(const PellRecSettings& settings) : d(new Impl) { d->settings = settings; }
PellRecService::~PellRecService() = default;
int PellRecService::Start(uint16_t) { return -1; }
void PellRecService::Stop() {}
bool PellRecService::IsRunning() const { return false; }
uint16_t PellRecService::Port() const { return 0; }
QString PellRecService::Address() const { return QString(); }
CKelFileSystem* PellRecService::FileSystem() const { return nullptr; }
void PellRecService::SetDiskFullPolicy(uint32_t) {}
QByteArray PellRecService::Handle(const QByteArray&) { return QByteArray("{\"rc\":-1}"); }

void PellRecSetProcessSettings(const PellRecSettings&) {}
int PellRecInitialize(void*) { PellRecRegisterEngineSearch(); return 0; }
int PellRecStart(uint16_t) { return -1; }
int PellRecStop() { return 0; }
int PellRecInvalidate() { return 0; }
PellRecService* PellRecProcessService() { return nullptr; }
int PellRecImportSecurityFile(const char*) { return -1; }
