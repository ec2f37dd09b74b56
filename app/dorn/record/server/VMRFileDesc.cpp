/*
 * Fills an engine file descriptor from a recorded file, doing nothing when either is null.
 */
#include "VMRFileDesc.h"

#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>

void RecordFileDesc(const IOrvoFileInfoAV* file, CKelFileDesc* desc)
{
    if (!file || !desc)
        return;
    desc->Setup(&file->GetInfo());
    desc->SetURI(file->GetURI());
    desc->SetFileName(file->GetFileName());
}
