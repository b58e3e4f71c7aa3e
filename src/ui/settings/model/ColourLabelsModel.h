#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QUuid>

class ConfigurationService;

// The editor of the practitioners' colour labels: rows of a name and a label number (0 none, 1 to 7
// the file manager's colours), taken once from the setting, sorted by name (plain code-point order,
// so "Zed" comes before "alice"). Every change stores the map built from the rows at once: rows
// without a name are left out and, of two rows with one name, the later wins. Main thread.
class ColourLabelsModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColourLabelsModel)

public:
    enum Column {
        nameColumn,
        labelColumn,
        columnCount_,
    };
    enum Role {
        IdRole = Qt::UserRole + 1,
    };

    static constexpr int kLabelCount = 8;

    explicit ColourLabelsModel(ConfigurationService &configuration, QObject *parent = nullptr);
    ~ColourLabelsModel() override;

    // A row with no name and no label.
    void addPractitioner();
    void removePractitioner(const QUuid &id);

    // "None", "Gray", "Green", "Purple", "Blue", "Yellow", "Red", "Orange".
    static QString labelName(int labelNumber);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The rows changed (also when the stored map came out the same).
    void entriesChanged();

private:
    struct Entry
    {
        QUuid id;
        QString name;
        int labelNumber = 0;
    };

    void store();

    ConfigurationService &m_configuration;
    QList<Entry> m_entries;
};
