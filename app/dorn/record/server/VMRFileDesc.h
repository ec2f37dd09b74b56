#pragma once

class CKelFileDesc;
class IOrvoFileInfoAV;

// The engine descriptor of a recorded file of the service: its record, address and name.
void RecordFileDesc(const IOrvoFileInfoAV* file, CKelFileDesc* desc);
