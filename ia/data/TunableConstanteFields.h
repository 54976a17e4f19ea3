// The constants of TTunableConstante, by value type, as X-macro lists: the class's members, its
// property registrations, the program-wide statics and the copy between them are all expanded
// from these lists, so a constant is named once. Each list calls X(T, name) for its constants,
// T being the type the caller passes. Constants that the copy transforms
// (UseHexagons, TempsMemoireDamageRecu, DistanceRelaunchMouvementForMoveAndAttack) and the three
// special colours, which are checked against the named colours, have lists of their own.
#pragma once

// Booleans.
#define QEL_TUNABLE_BOOL_FIELDS(X, T)                                                              \
  X(T, UseRectangularHexaSelection)                                                                \
  X(T, CheminDeProductionDeBatimentDeCouleurDeCamp)                                                \
  X(T, IsFarViewAndSelectionViewUseTeamColor)                                                      \
  X(T, ConduiteADroite)                                                                            \
  X(T, TourelleAirAirReflexe)                                                                      \
  X(T, ArtillerySupportActivated)                                                                  \
  X(T, ShootOrderOnlyChangesTarget)                                                                \
  X(T, UseInfantryNumberDamageMultiplier)                                                          \
  X(T, CombatZoneRadiusSystemEnable)                                                               \
  X(T, ActivateShootToKillDCA)                                                                     \
  X(T, ActivatePursuitAttack)                                                                      \
  X(T, RetourSurPositionDesRecosActif)                                                             \
  X(T, RetourSurPositionApresAttackAutoActif)                                                      \
  X(T, EmbuscadeAutomatiqueEnForet)                                                                \
  X(T, UbserstressEmpecheCapture)                                                                  \
  X(T, ReglesActives_TirReflexSilenceRadio)                                                        \
  X(T, UseNewAttackOrderForScript)                                                                 \
  X(T, UsePopCap)                                                                                  \
  X(T, UseGhostCap)                                                                                \
  X(T, ForceAffichageCercleVision)                                                                 \
  X(T, GDMovePredictionActivated)                                                                  \
  X(T, CheckAndCancelWaitingRequest)                                                               \
  X(T, TypeDommagePourChoixTerrainIsSuppression)                                                   \
  X(T, GainCommandPointsWithSeveralUnitsOnCommandZone)

// Signed 32-bit integers.
#define QEL_TUNABLE_INT_FIELDS(X, T)                                                               \
  X(T, AlphaGhostEtFlechePourDecryptageMax)                                                        \
  X(T, AlphaGhostCheminDeProduction_MoveGhost)                                                     \
  X(T, AlphaGhostCheminDeProduction_OpenMenu)                                                      \
  X(T, AlphaGhostProdBatimentDeplace)                                                              \
  X(T, AlphaGhostProdBatimentPose)                                                                 \
  X(T, AlphaGhostProdUniteDeplace)                                                                 \
  X(T, AlphaGhostProdUnitePose)                                                                    \
  X(T, AlphaFlecheOrdreAllie)                                                                      \
  X(T, AlphaGhostOrdreAllie)                                                                       \
  X(T, AlphaGhostProdUniteAllie)                                                                   \
  X(T, AlphaGhostProdBatimentAllie)                                                                \
  X(T, AlphaGhostSelectionQuandPasseSurAutreUnite)                                                 \
  X(T, AlphaGhostSelection)                                                                        \
  X(T, AlphaCerclePorteeVisionSelection)                                                           \
  X(T, AlphaCerclePorteeVisionSelectionQuandPasseSurAutreUnite)                                    \
  X(T, ColorAlphaForTeamInZone)                                                                    \
  X(T, NbSalveDesignatedShot)                                                                      \
  X(T, NbAvionsParAeroport)                                                                        \
  X(T, NbMaxCardsInPool)                                                                           \
  X(T, MaxNbCardsPerZoneByAlliance)                                                                \
  X(T, NbInitialCardsInPoolForAllianceTaille_1)                                                    \
  X(T, NbInitialCardsInPoolForAllianceTaille_2)                                                    \
  X(T, NbInitialCardsInPoolForAllianceTaille_3)                                                    \
  X(T, NbInitialCardsInPoolForAllianceTaille_4)                                                    \
  X(T, NbMin_UniteLeurre_OffensiveGenerale)                                                        \
  X(T, NbMax_UniteLeurre_OffensiveGenerale)                                                        \
  X(T, NbMin_UniteLeurre_OffensiveAerienne)                                                        \
  X(T, NbMax_UniteLeurre_OffensiveAerienne)                                                        \
  X(T, NbMin_UniteLeurre_OffensiveBlinde)                                                          \
  X(T, NbMax_UniteLeurre_OffensiveBlinde)                                                          \
  X(T, ConstructionDelayForFakeBuildingsMin)                                                       \
  X(T, ConstructionDelayForFakeBuildingsMax)                                                       \
  X(T, DefaultGameType)                                                                            \
  X(T, DefaultDifficulty)                                                                          \
  X(T, StockDeviseSupplementaireFacile)                                                            \
  X(T, StockDeviseSupplementaireMoyen)                                                             \
  X(T, StockDeviseSupplementaireDifficile)                                                         \
  X(T, PopCapTotal)                                                                                \
  X(T, PopCapPerAlliance)                                                                          \
  X(T, PopCapPerPlayer)                                                                            \
  X(T, GhostCap)                                                                                   \
  X(T, TempsGenAutoDevises)                                                                        \
  X(T, QuantiteGenAutoDevises)                                                                     \
  X(T, QteDeviseParCamion)                                                                         \
  X(T, NbCamionParConvoi)                                                                          \
  X(T, TempsEntreDeuxConvois)                                                                      \
  X(T, FumigeneMaxCount)                                                                           \
  X(T, BonusIAMoneyForSkirmish)                                                                    \
  X(T, ObjectifScore_TempsRestantMaxPourActivation)                                                \
  X(T, ObjectifScore_AvanceMinScore)                                                               \
  X(T, BP_HqValue)                                                                                 \
  X(T, SeedForIAStrat)                                                                             \
  X(T, BonusOptiqueEasy)                                                                           \
  X(T, BonusMoneyEasy)                                                                             \
  X(T, BonusMoneyMedium)                                                                           \
  X(T, BonusMoneyHard)                                                                             \
  X(T, BonusOptiqueMedium)                                                                         \
  X(T, BonusOptiqueHard)

// Unsigned 32-bit integers.
#define QEL_TUNABLE_UNSIGNED_FIELDS(X, T)                                                          \
  X(T, AverageOnPeriod)                                                                            \
  X(T, MaximumBatimentProduction)                                                                  \
  X(T, VirtualFactoryQueueMaximumSlot)                                                             \
  X(T, MaxTimeWaitingRequest)                                                                      \
  X(T, MaxProductionQueueSize)                                                                     \
  X(T, MaxWaitingRequest)                                                                          \
  X(T, MaxBatimentAndTechnoProductionSimultaneous)                                                 \
  X(T, MinArmyValueToUseManipulationCard)                                                          \
  X(T, RF_TypeRapportDeForceFeedback)                                                              \
  X(T, RF_TypeRapportDeForceInIaStrat)

// Colours copied as they are.
#define QEL_TUNABLE_PLAIN_COLOR_FIELDS(X, T)                                                       \
  X(T, ColorZoneStandard)                                                                          \
  X(T, ColorBorderStandard)                                                                        \
  X(T, ColorZoneAssombrie)                                                                         \
  X(T, ColorZoneHighlight)                                                                         \
  X(T, ColorReinforcement)                                                                         \
  X(T, ColorZoneText)                                                                              \
  X(T, Color_01_Blue)                                                                              \
  X(T, Color_02_Red)                                                                               \
  X(T, Color_03_Teal)                                                                              \
  X(T, Color_04_Purple)                                                                            \
  X(T, Color_05_Orange)                                                                            \
  X(T, Color_06_Pink)                                                                              \
  X(T, Color_07_Green)                                                                             \
  X(T, Color_08_Brown)                                                                             \
  X(T, Color_09_Black)                                                                             \
  X(T, ColorSupplyGauge)                                                                           \
  X(T, ColorSupplyArea)

// Colours copied only when they are among the named colours, in the order checked.
#define QEL_TUNABLE_SPECIAL_COLOR_FIELDS(X, T)                                                     \
  X(T, Color_Neutre)                                                                               \
  X(T, Color_Invisible)                                                                            \
  X(T, Color_Camp_Surrended)

// Lists of unsigned 32-bit integers.
#define QEL_TUNABLE_UNSIGNED_LIST_FIELDS(X, T)                                                     \
  X(T, TimeLimitTable)                                                                             \
  X(T, ArgentInitialTable)                                                                         \
  X(T, ArgentInitialTableForIASkirmish)                                                            \
  X(T, EconomyModePointsToReachTable)

// Lists of lists of unsigned 32-bit integers.
#define QEL_TUNABLE_NESTED_LIST_FIELDS(X, T)                                                       \
  X(T, VictoryTypeDestructionLevelsTable)                                                          \
  X(T, VictoryTypeDestructionLevelsTableForIASkirmish)

// Lists of floats.
#define QEL_TUNABLE_FLOAT_LIST_FIELDS(X, T)                                                        \
  X(T, SplashRatioDistance)                                                                        \
  X(T, SplashRatioDamage)                                                                          \
  X(T, PaliersTempsToChooseNewCardForAllianceTaille_1)                                             \
  X(T, PaliersTempsToChooseNewCardForAllianceTaille_2)                                             \
  X(T, PaliersTempsToChooseNewCardForAllianceTaille_3)                                             \
  X(T, PaliersTempsToChooseNewCardForAllianceTaille_4)

// Counted references to unit descriptors.
#define QEL_TUNABLE_REFERENCE_FIELDS(X, T)                                                         \
  X(T, CommandUnitToSpawnOTAN)                                                                     \
  X(T, CommandUnitToSpawnPACT)                                                                     \
  X(T, FOBToSpawnOTAN)                                                                             \
  X(T, FOBToSpawnPACT)

// Floats copied as they are (the two attack-while-moving distances are also kept squared).
#define QEL_TUNABLE_PLAIN_FLOAT_FIELDS(X, T)                                                       \
  X(T, DistanceMinimumVision)                                                                      \
  X(T, DistanceStepToGain1APLevel)                                                                 \
  X(T, DistanceMinToHaveAPLevelEqualToTargetArmor)                                                 \
  X(T, CombatZoneRadius)                                                                           \
  X(T, RayonCercleSnapMouse)                                                                       \
  X(T, TempsDeploiement)                                                                           \
  X(T, MultiplicateurDistancePourBonusDissimulation)                                               \
  X(T, Persistance_Bruit)                                                                          \
  X(T, Seuil_CampColor_Avion)                                                                      \
  X(T, Seuil_CampColor_Batiment)                                                                   \
  X(T, Seuil_CampColor_Unit)                                                                       \
  X(T, DistanceMinimumVisionBatimentReco)                                                          \
  X(T, WorldBorderMarginForMouvement)                                                              \
  X(T, OffsetBord)                                                                                 \
  X(T, RatioMultiplicateurPinnedProtectionForet)                                                   \
  X(T, DistanceMaxPourAttaquerCibleComportementAuto)                                               \
  X(T, PorteeMinArmeEstConsidereCommeArtillerie)                                                   \
  X(T, TempsDepuisDernierDegatPourConsiderAttaqueEnnemi)                                           \
  X(T, DistanceMaxAParcourirPourSupportAttaqueEnnemi)                                              \
  X(T, DistanceZoneAlerte)                                                                         \
  X(T, DistanceMaxDeRechercheDePointEmbuscade)                                                     \
  X(T, DistanceEnfoncementForet)                                                                   \
  X(T, TempsEntreDeuxRepliApresOrdreDeStop)                                                        \
  X(T, MultiplicateurMetreRTSVersDistanceFeedbackTactique)                                         \
  X(T, DistanceMaxPourAttackWhileMoving)                                                           \
  X(T, DistanceMaxPourAttackWhileMoving_UnitTirIndirecte)                                          \
  X(T, MorphTimeToGoToMovePosition)                                                                \
  X(T, MorphTimeToGoToAttackPosition)                                                              \
  X(T, FacteurRegenerationPinnedBatiment)                                                          \
  X(T, FacteurRegenerationPinnedAvion)                                                             \
  X(T, MultiplicateurVitesseDeroute)                                                               \
  X(T, TempsSansTirNiDamagePourPasserHorsCombat)                                                   \
  X(T, TempsSansTirNiDamagePourRegen)                                                              \
  X(T, InstantMergeMaxDistance)                                                                    \
  X(T, TempsFadeChemins)                                                                           \
  X(T, FumigeneTimeout)                                                                            \
  X(T, FumigeneAlphaGhost)                                                                         \
  X(T, FxTolvekHeight)                                                                             \
  X(T, FxTolvekSpacing)                                                                            \
  X(T, MoteurHelicos_TempsDemarrage)                                                               \
  X(T, MoteurHelicos_TempsArret)                                                                   \
  X(T, MultiplicateurConsommationUnitesArretees)                                                   \
  X(T, DistanceRepliQuandTireurInvisible)                                                          \
  X(T, TimeBetweenBuildingDestructionForSurrender)                                                 \
  X(T, TimeMaxForSurrender)                                                                        \
  X(T, ToleranceTirTouche)                                                                         \
  X(T, MultiplicateurDispersionQdTireurEnMouvement)                                                \
  X(T, DistanceFriendlyFire)                                                                       \
  X(T, ArtilleryDispersionTargetNotVisible)                                                        \
  X(T, ArtilleryDispersionMultiplierSuccessiveShots)                                               \
  X(T, ArtilleryDispersionMinMultiplierSuccessiveShots)                                            \
  X(T, CritMarginForArmorReduction)                                                                \
  X(T, CritDefaulDamagetMultiplier)                                                                \
  X(T, MalusDamageShootOnPosition)                                                                 \
  X(T, RegenerationPinnedHorsCombat)                                                               \
  X(T, DistanceToAddToEnnemiDectectionForAAWeapon)                                                 \
  X(T, DistanceToAddToEnnemiDectectionForOtherWeapon)                                              \
  X(T, DistanceInfanterieEnnemiDectection)                                                         \
  X(T, PourcentagePorteeMaxPourDeclencherTirEnForet)                                               \
  X(T, PorteeObligationDeclenchementTirEnForet)                                                    \
  X(T, TempsEntreDeuxCamionsEnConvoiMin)                                                           \
  X(T, TempsEntreDeuxCamionsEnConvoiMax)                                                           \
  X(T, RF_NbMetreMaxAParcourir)                                                                    \
  X(T, DistanceMaxForProjection)                                                                   \
  X(T, TimeBeforeGainingCommandPoints)                                                             \
  X(T, FacteurMinTempsViseeReel)                                                                   \
  X(T, AngleArrierePourMarcheArriere)                                                              \
  X(T, DistancePourDeclencherMarcheArriere)                                                        \
  X(T, DistancePourDeclencherMarcheArriereEnCombat)                                                \
  X(T, PalierVictoireTotale)                                                                       \
  X(T, PalierVictoireMajeure)                                                                      \
  X(T, PalierVictoireMineure)                                                                      \
  X(T, EnemyPlanRevealTime)                                                                        \
  X(T, DistanceRenfortProjete_Multi)                                                               \
  X(T, DistanceRenfortProjete_Solo)                                                                \
  X(T, AccelerationSurRouteCamion)                                                                 \
  X(T, WorldBorderMarginForOrder)                                                                  \
  X(T, DecalageRoute)                                                                              \
  X(T, PrecisionCursorGhost)                                                                       \
  X(T, SeuilSnapRouteBatimentsDefense)                                                             \
  X(T, RayonRechercheDalleEtBatiment)                                                              \
  X(T, ShrinkRatioForPlacement)                                                                    \
  X(T, MinProductionTime)                                                                          \
  X(T, AlphaConcretizeGhost)                                                                       \
  X(T, TempsConcretizeGhost)                                                                       \
  X(T, TempsFadeGhost)                                                                             \
  X(T, TailleMinimumDeRoute)                                                                       \
  X(T, DistanceCoherence)                                                                          \
  X(T, DistanceCoherenceAvion)                                                                     \
  X(T, PercentMoneyForEasy)                                                                        \
  X(T, PercentMoneyForMedium)                                                                      \
  X(T, PercentMoneyForHard)                                                                        \
  X(T, MultiplicateurPinnedEmbuscade)                                                              \
  X(T, AltitudeVol)                                                                                \
  X(T, CouvertBonusForet)                                                                          \
  X(T, RayonCercleDeVisionMinimum)                                                                 \
  X(T, DistanceIgnoreForet)                                                                        \
  X(T, JoystickTimeMinBeforeNewAxeEvent)                                                           \
  X(T, JoystickTimeMaxBeforeNewAxeEvent)                                                           \
  X(T, JoystickPuissanceVariationDeplacementInMenu)                                                \
  X(T, RegenerationPinnedEnCombat)                                                                 \
  X(T, EliminationWarningsDuration)                                                                \
  X(T, TempsPulseDecryptagePause)                                                                  \
  X(T, TempsPulseDecryptageFadeIn)                                                                 \
  X(T, TempsPulseDecryptageWait)                                                                   \
  X(T, TempsPulseDecryptageFadeOut)                                                                \
  X(T, AccelerationSurRoute)                                                                       \
  X(T, LargeurRoute)                                                                               \
  X(T, LongueurDeDetectionPourEvitement)                                                           \
  X(T, LongueurParcourueBombe)                                                                     \
  X(T, SeuilDecrocheDCA)                                                                           \
  X(T, DistToOpenFire)                                                                             \
  X(T, DistancePourchasse)                                                                         \
  X(T, DistancePourchasseIncrement)                                                                \
  X(T, SecondesEntreDeuxDecollages)                                                                \
  X(T, SecondesEntreDeuxAtterrissages)                                                             \
  X(T, DistanceAbandonPourchasse)                                                                  \
  X(T, WaitingTimeToFocusTargetWithMainOrientation)                                                \
  X(T, WaitingTimeToFocusTargetWithMainOrientationWhenShootable)                                   \
  X(T, RatioPinnedPropagande)                                                                      \
  X(T, BlitzAccelerationRatio)                                                                     \
  X(T, BlitzMaxSpeed)                                                                              \
  X(T, Ratio_Infanterie_OffensiveGenerale)                                                         \
  X(T, TempsMinimumDeMaintienOrdre_UniteMoveAndAttack)                                             \
  X(T, TempsMinimumDeMaintienOrdre_OrdreAttack)                                                    \
  X(T, TempsMinimumDeMaintienOrdre_UniteSansArme)                                                  \
  X(T, TempsMinimumDeMaintienOrdre_AutreCas)                                                       \
  X(T, RatioForDepotNearlyDepleted)                                                                \
  X(T, FxDerouteTimeout)                                                                           \
  X(T, RayonSnapCohort)                                                                            \
  X(T, TailleCohortLongueur)                                                                       \
  X(T, TailleCohortLargeur)                                                                        \
  X(T, MultiplicateurSeuilPinnedEtMortJoueurFacile)                                                \
  X(T, MultiplicateurDegatInfligeParLeJoueur_Facile)                                               \
  X(T, MultiplicateurSeuilPinnedEtMortIAFacile)                                                    \
  X(T, MultiplicateurSeuilPinnedEtMortJoueurMoyen)                                                 \
  X(T, MultiplicateurDegatInfligeParLeJoueur_Moyen)                                                \
  X(T, MultiplicateurSeuilPinnedEtMortIAMoyen)                                                     \
  X(T, MultiplicateurSeuilPinnedEtMortJoueurDifficile)                                             \
  X(T, MultiplicateurDegatInfligeParLeJoueur_Difficile)                                            \
  X(T, MultiplicateurSeuilPinnedEtMortIADifficile)

// Floats the copy transforms (a boolean, whole ticks, a squared distance).
#define QEL_TUNABLE_TRANSFORMED_FLOAT_FIELDS(X, T)                                                 \
  X(T, UseHexagons)                                                                                \
  X(T, TempsMemoireDamageRecu)                                                                     \
  X(T, DistanceRelaunchMouvementForMoveAndAttack)

// Every constant but the transformed floats, with its type (references as ReferenceType).
#define QEL_TUNABLE_TYPED_FIELDS(X, ReferenceType)                                                 \
  QEL_TUNABLE_BOOL_FIELDS(X, bool)                                                                 \
  QEL_TUNABLE_INT_FIELDS(X, std::int32_t)                                                          \
  QEL_TUNABLE_UNSIGNED_FIELDS(X, std::uint32_t)                                                    \
  QEL_TUNABLE_PLAIN_COLOR_FIELDS(X, ColorRGBA)                                                     \
  QEL_TUNABLE_SPECIAL_COLOR_FIELDS(X, ColorRGBA)                                                   \
  QEL_TUNABLE_UNSIGNED_LIST_FIELDS(X, evector<std::uint32_t>)                                      \
  QEL_TUNABLE_NESTED_LIST_FIELDS(X, evector<evector<std::uint32_t>>)                               \
  QEL_TUNABLE_FLOAT_LIST_FIELDS(X, evector<float>)                                                 \
  QEL_TUNABLE_REFERENCE_FIELDS(X, ReferenceType)                                                   \
  QEL_TUNABLE_PLAIN_FLOAT_FIELDS(X, float)
