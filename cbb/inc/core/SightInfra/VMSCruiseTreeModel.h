#pragma once

#include <SightInfra/VMSTreeModel.h>

namespace INFRA {

// Tree of cruise plans with their items under a root node; rows show the objects' names.
class VMSCruiseTreeModel : public VMSTreeModel
{
public:
    explicit VMSCruiseTreeModel(QObject* parent = nullptr) : VMSTreeModel(parent) {}
};

} // namespace INFRA

using INFRA::VMSCruiseTreeModel;
