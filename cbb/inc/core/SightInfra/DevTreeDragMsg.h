#pragma once

#include <SightInfra/DornDragDropMessage.h>

#include <string>

// Drag message of the device tree: one device (source type 0), video channel (1) or audio
// channel (2), with the channel's index and name (UTF-8). The device tree and the device picker
// hand it on as JSON text; readers rebuild it with LoadJsonString.
class DevTreeDragMsg : public DornDragDropMessage
{
public:
    enum SourceType { SourceDevice = 0, SourceVideoChannel = 1, SourceIpsChannel = 2 };

    explicit DevTreeDragMsg(unsigned deviceId = 0, unsigned channelIndex = 0);

    unsigned GetDevId() const { return m_devId; }
    unsigned GetChnIndex() const { return m_chnIndex; }
    void SetChnName(const std::string& name) { m_chnName = name; }
    const std::string& GetChnName() const { return m_chnName; }
    bool IsIpsChan() const { return GetSoruceType() == SourceIpsChannel; }

    bool IsValid() const override;
    int Exchange(QJsonObject& node, bool save) override;

protected:
    ~DevTreeDragMsg() override = default;

private:
    unsigned m_devId;
    unsigned m_chnIndex;
    std::string m_chnName;
};
