#pragma once

#include "ui/Announcement.h"

#include <QString>
#include <QStringList>

// Hears, in order, what the windows tell a screen reader to say while it lives.
class TAnnouncementListener final {
  public:
    TAnnouncementListener() {
        ListenToAnnouncements([this](const QString& text) { heard.append(text); });
    }
    ~TAnnouncementListener() { ListenToAnnouncements({}); }
    TAnnouncementListener(const TAnnouncementListener&) = delete;
    TAnnouncementListener& operator=(const TAnnouncementListener&) = delete;

    QStringList heard;
};
