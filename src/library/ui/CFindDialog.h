#pragma once
// The find dialog (template 269, "Find Dialog"): searches the whole library while the
// user types and queues found songs on the play list.
//   typing in 1081          -> a new search in the chosen field
//   search type 1110        -> the type's column goes first; the results stay
//   double click on 1013    -> the first selected result goes to the end of the play list
//   space bar on 1013       -> every selected result, in list order
//   OK, Cancel, Enter       -> close (songs already queued stay queued)
// The play list is the main window's: queueing goes through the hook given.

#include "controls/CBaseDialog.h"
#include "library/SongFind.h"

#include <functional>

class CSongArray;
class FindResultsModel;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableView;

class CFindDialog final : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 269;
    using QueueSong = std::function<void(const CSongRecord& result)>;

    CFindDialog(const CSongArray& songs, QueueSong queue, QWidget* parent = nullptr);
    ~CFindDialog() override;

    QLineEdit* SearchEdit() const { return m_pSearch; }
    QComboBox* SearchType() const { return m_pType; }
    QTableView* ResultList() const { return m_pList; }
    FindResultsModel& Results() const { return *m_pResults; }
    FindMode Mode() const { return m_mode; }

private:
    void Search();
    void ApplyColumnOrder();
    void SetMode(FindMode mode);
    FindType SelectedType() const;
    QList<int> SelectedRows() const;
    void QueueRows(const QList<int>& rows);

    QueueSong m_queue;
    FindResultsModel* m_pResults;
    QLineEdit* m_pSearch;
    QComboBox* m_pType;
    QTableView* m_pList;
    QRadioButton* m_pBeginning;
    QRadioButton* m_pAnywhere;
    FindMode m_mode = FindMode::Anywhere;
};
