#pragma once

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "core/oscilloscope/ConditionSearch.h"

class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TStrukturaPlikuRejestratora_v1_0;
class TVirtualVexoInternalParam;

namespace charts {
class Series;
}

// A chart keeper: one oscilloscope channel. It ties a chart series to the
// scalar parameter of a given number in the live model and in a playback
// model, draws the parameter's value × Skala + Przesuniecie, loads a
// recorded channel into the series, and writes the recorded value at a
// playback position back into the playback model, so that the indicators
// bound to that model show the recorded state.
//
// Keepers are members of the oscilloscope controller and are never deleted
// through a base pointer, so the class has virtual operations but no
// virtual destructor. The search for conditions reads it as a channel
// (value, step, limits). The owner sets Skala, Przesuniecie, DoWyszukiwania,
// Nazwa, Wykres and WykresOdniesienia directly. A keeper's series and the
// reference series hold one point per sample, at the same indexes.
class TOpiekunWykresu : public vexo::oscilloscope::ISearchChannel {
 public:
  // Playback: values come from the playback model.
  bool Odtwarzanie = false;
  boost::shared_ptr<TAVirtualVexo> VirtualVexo;
  boost::shared_ptr<TAVirtualVexo> VirtualVexoOdtwarzania;
  // 0 or less binds no parameter.
  int NumerParametru = 0;
  // Owned by the live and the playback model.
  TAVirtualVexoScalarParam* Parametr = nullptr;
  TAVirtualVexoScalarParam* ParametrOdtwarzania = nullptr;
  // The playback parameter as its model decodes it (null when it has no
  // raw image of its own).
  TVirtualVexoInternalParam* DekodowanyParametrOdtwarzania = nullptr;
  double Skala = 1.0;
  double Przesuniecie = 0.0;
  // The channel is offered to the search.
  bool DoWyszukiwania = true;
  std::string Nazwa;
  // Not owned: the channel's series, and the time base whose X values are
  // the sample positions.
  charts::Series* Wykres = nullptr;
  charts::Series* WykresOdniesienia = nullptr;

  virtual void Init();
  // Keeps the model and takes its parameter of NumerParametru (none when
  // it has no such scalar parameter); a number of 0 or less leaves
  // Parametr as it was.
  virtual void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  // Takes effect at the next SetVirtualVexo or StartOdtwarzania.
  virtual void SetNumerParametru(int number);
  virtual int GetNumerParametru();
  // Shows or hides the series.
  virtual void SetVisible(bool visible);
  // Back to live: the playback parameter is set to 0.0 (so the controls
  // bound to the playback model show zero) before the model is released.
  virtual void StopOdtwarzania();
  virtual void StartOdtwarzania(boost::shared_ptr<TAVirtualVexo> playbackModel);
  // In playback, writes the recorded value at x into the playback
  // parameter.
  virtual void SetPozycja(double x);
  // The recorded value (before scale and offset) of the sample nearest to
  // x, 0.0 outside the recording.
  virtual double GetWartoscNaPozycji(double x);
  // The parameter's first value (the playback one in playback), 0.0 without
  // a parameter.
  double GetWartosc() override;
  // In playback, the playback parameter decodes the bytes a record placed
  // in it without refreshing its model (nothing after a refresh).
  void DekodujOdtwarzanie();
  // In playback, whether the playback model itself wrote the parameter in
  // its last refresh (a value it works out from others, not one a record
  // carries): such a value comes only with the refresh.
  bool ZapisywanyPrzezModel() const;
  virtual double GetWartoscWykresu();
  // The limits and the step of the live parameter, else of the playback
  // one; 0.0, 1.0 and 1.0 when neither has them.
  double GetMin() override;
  double GetMax() override;
  double GetKrok() override;
  // Replaces the series by one point per recorded value, at X = its index.
  virtual void LoadValues(const std::vector<double>& values);
  virtual void LoadByteValues(const std::vector<unsigned char>& values);
  // Appends the point of one live sample at X = x.
  virtual void AddPunkt(unsigned int x);

  // The index of the sample of the reference series nearest to x; −1
  // without a reference series or points, or when x lies outside its X
  // values. Of two samples equally near, the earlier.
  int ZnajdzIndeks(double x);

 protected:
  // The value the series shows for a parameter value.
  double Wykresowa(double value) const { return value * Skala + Przesuniecie; }
  // The scalar parameter of `number` in `model`, null when it has none.
  static TAVirtualVexoScalarParam* ParametrModelu(const boost::shared_ptr<TAVirtualVexo>& model, int number);
};

// A keeper of an OBD channel, whose value is valid only while the activity
// parameter reads exactly 1.0; invalid samples are gaps.
class TOpiekunWykresuOBD : public TOpiekunWykresu {
 public:
  int NumerParametruAktywnosci = 0;
  TAVirtualVexoScalarParam* ParametrAktywnosci = nullptr;
  TAVirtualVexoScalarParam* ParametrAktywnosciOdtwarzania = nullptr;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override;
  void StopOdtwarzania() override;
  void StartOdtwarzania(boost::shared_ptr<TAVirtualVexo> playbackModel) override;
  // Writes only the value; the playback model's activity parameter is not
  // touched.
  void SetPozycja(double x) override;
  // 0.0 also at a recorded gap.
  double GetWartoscNaPozycji(double x) override;
  // A gap unless the activity parameter reads exactly 1.0.
  void AddPunkt(unsigned int x) override;
  virtual void SetNumerParametruAktywnosci(int number);

  // Like LoadValues, with a gap wherever validity[i] is not 1. A validity
  // vector shorter than the values ends the loading with std::out_of_range.
  void LoadValuesWithValidity(const std::vector<double>& values, const std::vector<unsigned char>& validity);
  void LoadByteValuesWithValidity(const std::vector<unsigned char>& values, const std::vector<unsigned char>& validity);
};

// A keeper of an NDR4 adaptation-mode channel: an OBD keeper that its users
// tell apart by type (it gets activity parameter 1232 instead of 680, and
// the search offers it only where the NDR4 mode exists).
class TOpiekunWykresuNDR4 : public TOpiekunWykresuOBD {};

// The search's step to record `index` of a recorder file, for the channels
// `read` that its conditions name: the record's bytes reach the playback
// model and only those channels decode them, without the model's refresh;
// unless one of them is a value the model works out at its refresh, when
// the record is read and the model refreshed as the oscilloscope's step to
// a sample does. False when the file no longer holds the record.
bool PlaceSearchRecord(TStrukturaPlikuRejestratora_v1_0& file, unsigned index,
                       const std::vector<TOpiekunWykresu*>& read);
