#pragma once

#include <QObject>
#include <tuple>
#include <vector>

class QEvent;
class TAVirtualVexo;
class TQZVexoBitBtn;
class TQZVexoCheckBox;
class TQZVexoComboBox_2wer;
class TQZVexoGroupBox;
class TQZVexoImage;
class TQZVexoLabel;
class TQZVexoLabelValue;
class TQZVexoLabelStringValue;
class TQZVexoPanel;
class TQZVexoRadioButton;
class TQZVexoRXSpinEdit;
class TQZVexoImageSetSwitch;
class TQZVexoImageSwitch;

// The source component: connects one form or frame to the current model.
// It holds the model the bound controls read when they bind, collects the
// form's bound controls by class, and initialises and refreshes them in a
// fixed class order.
//
// The form's controls are the widgets below it, however deeply placed in
// its panels, except those of a nested frame, window or container that
// carries a source of its own: that one collects them. A collected control
// that is deleted, or moved out of the form, leaves the lists at once.
class TQZVirtualVexoSource : public QObject {
  Q_OBJECT

 public:
  // `owner`: the form or frame; the source becomes its child.
  explicit TQZVirtualVexoSource(QObject* owner);
  ~TQZVirtualVexoSource() override;

  // Stores the model (not owned; null allowed); nothing binds until the
  // next Initialize.
  void SetVirtualVexo(TAVirtualVexo* model) { model_ = model; }
  TAVirtualVexo* GetVirtualVexo() const { return model_; }

  // Collects the bound controls of `owner`, in the order of its children.
  void FindKontrolkiQZIn(QObject* owner);
  // Collects the owner's controls afresh, then initialises each of them.
  void Initialize();
  // Refreshes each collected control.
  void Process();

  // The collected controls of one class, in collection order.
  template <class T>
  const std::vector<T*>& GetControls() const {
    return std::get<std::vector<T*>>(lists_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void ControlDestroyed(QObject* control);

 private:
  // One list per class, in the order of Initialize and Process.
  using Lists =
      std::tuple<std::vector<TQZVexoBitBtn*>, std::vector<TQZVexoCheckBox*>, std::vector<TQZVexoComboBox_2wer*>,
                 std::vector<TQZVexoGroupBox*>, std::vector<TQZVexoImage*>, std::vector<TQZVexoLabel*>,
                 std::vector<TQZVexoLabelValue*>, std::vector<TQZVexoLabelStringValue*>, std::vector<TQZVexoPanel*>,
                 std::vector<TQZVexoRadioButton*>, std::vector<TQZVexoRXSpinEdit*>, std::vector<TQZVexoImageSetSwitch*>,
                 std::vector<TQZVexoImageSwitch*>>;

  void CollectBelow(QObject* container);
  // Appends the object to the list of every class it is an instance of.
  void Collect(QObject* object);
  void Forget(QObject* control);
  bool IsOwnersControl(const QObject* control) const;

  QObject* owner_;
  TAVirtualVexo* model_ = nullptr;
  Lists lists_;
  // The collected objects, watched for leaving the form.
  std::vector<QObject*> watched_;
};
