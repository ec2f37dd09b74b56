/*
 * Keeps two tables of std::function objects keyed by id, one that builds module objects and one
 * for module calls, and runs the entry found under an id. The Register methods fill the tables,
 * Create and Call read them, and an unknown id ends in null.
 */
#include "core/ModuleRegistry.h"

#include <QHash>
#include <QWidget>
#include <QtDebug>

namespace {

struct Tables
{
    QHash<QString, ModuleRegistry::Factory> factories;
    QHash<QString, ModuleRegistry::Hook> hooks;
};

Tables& tables()
{
    // Built on first use, so a registration that runs while another source file initialises its
    // statics still finds the tables ready.
    static Tables instance;
    return instance;
}

} // namespace

void ModuleRegistry::RegisterFactory(const QString& id, Factory factory)
{
    // An empty std::function removes the id, so what the table holds can be called without a test;
    // calling an empty one would throw std::bad_function_call.
    if (factory)
        tables().factories.insert(id, std::move(factory));
    else
        tables().factories.remove(id);
}

void ModuleRegistry::RegisterHook(const QString& id, Hook hook)
{
    if (hook)
        tables().hooks.insert(id, std::move(hook));
    else
        tables().hooks.remove(id);
}

bool ModuleRegistry::HasFactory(const QString& id)
{
    return tables().factories.contains(id);
}

bool ModuleRegistry::HasHook(const QString& id)
{
    return tables().hooks.contains(id);
}

QObject* ModuleRegistry::Create(const QString& id, int pageId, QWidget* parent)
{
    const auto it = tables().factories.constFind(id);
    if (it == tables().factories.constEnd())
        return nullptr;
    return (*it)(pageId, parent);
}

QObject* ModuleRegistry::Call(const QString& id, QObject* argument)
{
    const auto it = tables().hooks.constFind(id);
    if (it == tables().hooks.constEnd())
        return nullptr;
    return (*it)(argument);
}

bool ModuleRegistry::ConnectChecked(const QObject* sender, const char* signal, const QObject* receiver,
                                    const char* method, Qt::ConnectionType type)
{
    if (!sender || !receiver)
        return false;
    if (QObject::connect(sender, signal, receiver, method, type))
        return true;
    // SIGNAL() and SLOT() put a one-digit code before the name; + 1 skips it.
    qWarning("ModuleRegistry: cannot connect %s::%s to %s::%s", sender->metaObject()->className(), signal + 1,
             receiver->metaObject()->className(), method + 1);
    return false;
}

void ModuleRegistry::Clear()
{
    tables().factories.clear();
    tables().hooks.clear();
}
